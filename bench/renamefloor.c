/* The least that applying a plan of renames, and undoing it, takes: a bare C program doing the
 * same work on the same tree as `tarnwick --apply` and `tarnwick --undo`, and nothing else.
 *
 *     renamefloor apply JOURNAL FOLDER...   every name holding ':' in each FOLDER gets '_' for it
 *     renamefloor undo JOURNAL              the journal's renames made back, newest first
 *     renamefloor plan FOLDER...            the names holding ':' in each FOLDER, with their identity
 *
 * Plan is the bare work behind a plan shown: each folder listed once and the identity (statx,
 * birth time included) of each name it will rename looked up.
 * Apply lists each folder once, renames in the opened folder with renameat2(RENAME_NOREPLACE)
 * and appends one journal line a rename (folder, old name, new name), waiting for the disk at
 * most once a second and once at the end. Undo reads the journal, opens each folder once and
 * renames back the same way, then appends one line that marks it undone. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static int g_journal = -1;
static struct timespec g_lastSync;

static double Since(const struct timespec* then)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)(now.tv_sec - then->tv_sec) + (double)(now.tv_nsec - then->tv_nsec) / 1e9;
}

static void Journal(const char* line, size_t length)
{
    if (write(g_journal, line, length) != (ssize_t)length) {
        perror("journal");
        exit(2);
    }
    if (Since(&g_lastSync) >= 1.0) {
        fdatasync(g_journal);
        clock_gettime(CLOCK_MONOTONIC, &g_lastSync);
    }
}

static int Apply(int argc, char** argv)
{
    long renamed = 0;
    char line[8192];
    for (int i = 3; i < argc; ++i) {
        const int folder = open(argv[i], O_RDONLY | O_DIRECTORY);
        DIR* listing = folder < 0 ? NULL : fdopendir(dup(folder));
        if (listing == NULL) {
            perror(argv[i]);
            return 2;
        }
        /* The whole listing first, as a rename while listing may show a name twice. */
        char** names = NULL;
        size_t count = 0;
        size_t room = 0;
        for (struct dirent* entry; (entry = readdir(listing)) != NULL;) {
            if (strchr(entry->d_name, ':') == NULL)
                continue;
            if (count == room)
                names = realloc(names, (room = room * 2 + 64) * sizeof *names);
            names[count++] = strdup(entry->d_name);
        }
        closedir(listing);
        for (size_t k = 0; k < count; ++k) {
            char renamedName[256];
            snprintf(renamedName, sizeof renamedName, "%s", names[k]);
            for (char* p = renamedName; *p != '\0'; ++p)
                if (*p == ':')
                    *p = '_';
            if (renameat2(folder, names[k], folder, renamedName, RENAME_NOREPLACE) == 0) {
                ++renamed;
                Journal(line, (size_t)snprintf(line, sizeof line, "R\t%s\t%s\t%s\n", argv[i], names[k], renamedName));
            }
            free(names[k]);
        }
        free(names);
        close(folder);
    }
    fdatasync(g_journal);
    fprintf(stderr, "%ld renamed\n", renamed);
    return 0;
}

static int Plan(int argc, char** argv)
{
    long found = 0;
    for (int i = 2; i < argc; ++i) {
        const int folder = open(argv[i], O_RDONLY | O_DIRECTORY);
        DIR* listing = folder < 0 ? NULL : fdopendir(dup(folder));
        if (listing == NULL) {
            perror(argv[i]);
            return 2;
        }
        for (struct dirent* entry; (entry = readdir(listing)) != NULL;) {
            struct statx id;
            if (strchr(entry->d_name, ':') != NULL
                && statx(folder, entry->d_name, AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &id) == 0)
                ++found;
        }
        closedir(listing);
        close(folder);
    }
    fprintf(stderr, "%ld planned\n", found);
    return 0;
}

static int Undo(const char* path)
{
    FILE* file = fopen(path, "r");
    if (file == NULL) {
        perror(path);
        return 2;
    }
    char** lines = NULL;
    size_t count = 0;
    size_t room = 0;
    char line[8192];
    while (fgets(line, sizeof line, file) != NULL) {
        if (count == room)
            lines = realloc(lines, (room = room * 2 + 1024) * sizeof *lines);
        lines[count++] = strdup(line);
    }
    fclose(file);
    long undone = 0;
    char openFolder[4096] = "";
    int folder = -1;
    for (size_t k = count; k-- > 0;) {
        char* fields[4];
        char* rest = lines[k];
        for (int f = 0; f < 4; ++f)
            fields[f] = strsep(&rest, "\t\n");
        if (fields[0] == NULL || strcmp(fields[0], "R") != 0 || fields[3] == NULL)
            continue;
        if (strcmp(openFolder, fields[1]) != 0) {
            if (folder >= 0)
                close(folder);
            folder = open(fields[1], O_RDONLY | O_DIRECTORY);
            snprintf(openFolder, sizeof openFolder, "%s", fields[1]);
        }
        if (folder >= 0 && renameat2(folder, fields[3], folder, fields[2], RENAME_NOREPLACE) == 0)
            ++undone;
        free(lines[k]);
    }
    if (folder >= 0)
        close(folder);
    free(lines);
    Journal("U\n", 2);
    fdatasync(g_journal);
    fprintf(stderr, "%ld renamed back\n", undone);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc < 3 || (strcmp(argv[1], "apply") != 0 && strcmp(argv[1], "undo") != 0 && strcmp(argv[1], "plan") != 0)) {
        fputs("usage: renamefloor apply JOURNAL FOLDER... | renamefloor undo JOURNAL | renamefloor plan FOLDER...\n", stderr);
        return 2;
    }
    if (strcmp(argv[1], "plan") == 0)
        return Plan(argc, argv);
    clock_gettime(CLOCK_MONOTONIC, &g_lastSync);
    if (strcmp(argv[1], "apply") == 0) {
        g_journal = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
        return g_journal < 0 ? 2 : Apply(argc, argv);
    }
    const int status = (g_journal = open(argv[2], O_WRONLY | O_APPEND)) < 0 ? 2 : 0;
    return status != 0 ? status : Undo(argv[2]);
}
