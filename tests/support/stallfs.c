/* A pass-through FUSE file system for tests, whose folders can stall as on a server that is slow
 * or has stopped answering:
 *   STALLFS_SOURCE=DIR          the folder shown at the mount point
 *   STALLFS_HANG=NAME           opening any folder named NAME never answers
 *   STALLFS_SLOW=NAME:MS        opening any folder named NAME answers after MS milliseconds
 *   STALLFS_LIST_MS=MS          every folder's listing answers MS milliseconds late, as over a
 *                               network; many listings wait at once, each on a worker thread
 *   STALLFS_NO_TYPES=1          listings give no entry types (DT_UNKNOWN), as sshfs does
 *   STALLFS_DENY=NAME           opening any folder named NAME fails with EACCES, even for root
 *   STALLFS_PLAIN_RENAME=1      renames with flags (RENAME_NOREPLACE) are refused with EINVAL, as
 *                               on a server that cannot refuse to replace; hard links are never
 *                               offered either way, while new files and folders can be made
 *   STALLFS_NOTIFY_FD=N         writes "ready\n" once mounted, and "open NAME\n" as a folder
 *                               named NAME or its slow one starts to be opened
 * Listings come sorted by name, so a walk meets entries in a known order, and inode numbers are
 * the source's, so folder identities hold. */
#define _GNU_SOURCE
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static char source[PATH_MAX];
static const char *hang_name;
static char slow_name[NAME_MAX + 1];
static long slow_ms;
static int notify_fd = -1;
static long list_ms;
static int no_types;
static const char *deny_name;
static int plain_rename;

static void notify(const char *what, const char *name)
{
    if (notify_fd < 0)
        return;
    char line[PATH_MAX + 16];
    const int length = snprintf(line, sizeof line, "%s%s%s\n", what, name != NULL ? " " : "", name != NULL ? name : "");
    if (write(notify_fd, line, (size_t)length) < 0) {
        /* The test has gone; nothing is left to tell. */
    }
}

static void in_source(char *out, const char *path)
{
    snprintf(out, PATH_MAX, "%s%s", source, path);
}

static const char *last_name(const char *path)
{
    const char *slash = strrchr(path, '/');
    return slash != NULL ? slash + 1 : path;
}

static void wait_ms(long ms)
{
    struct timespec wait = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

static void *stall_init(struct fuse_conn_info *conn, struct fuse_config *config)
{
    (void)conn;
    config->use_ino = 1;
    /* An open file that a rename replaces goes at once, not to a hidden name until it is closed. */
    config->hard_remove = 1;
    notify("ready", NULL);
    return NULL;
}

static int stall_getattr(const char *path, struct stat *status, struct fuse_file_info *info)
{
    (void)info;
    char real[PATH_MAX];
    in_source(real, path);
    return lstat(real, status) == 0 ? 0 : -errno;
}

static int stall_readlink(const char *path, char *buffer, size_t size)
{
    char real[PATH_MAX];
    in_source(real, path);
    const ssize_t length = readlink(real, buffer, size - 1);
    if (length < 0)
        return -errno;
    buffer[length] = '\0';
    return 0;
}

static int stall_opendir(const char *path, struct fuse_file_info *info)
{
    (void)info;
    const char *name = last_name(path);
    if (hang_name != NULL && strcmp(name, hang_name) == 0) {
        notify("open", name);
        for (;;)
            pause();
    }
    if (slow_ms > 0 && strcmp(name, slow_name) == 0) {
        notify("open", name);
        struct timespec wait = {slow_ms / 1000, (slow_ms % 1000) * 1000000L};
        while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
        }
    }
    if (deny_name != NULL && strcmp(name, deny_name) == 0)
        return -EACCES;
    char real[PATH_MAX];
    in_source(real, path);
    DIR *dir = opendir(real);
    if (dir == NULL)
        return -errno;
    closedir(dir);
    return 0;
}

static int by_name(const struct dirent **left, const struct dirent **right)
{
    return strcmp((*left)->d_name, (*right)->d_name);
}

static int stall_readdir(const char *path, void *buffer, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info *info,
                         enum fuse_readdir_flags flags)
{
    (void)offset;
    (void)info;
    (void)flags;
    /* The library asks once per listing and keeps the entries for the reads that follow. */
    if (list_ms > 0)
        wait_ms(list_ms);
    char real[PATH_MAX];
    in_source(real, path);
    struct dirent **entries = NULL;
    const int count = scandir(real, &entries, NULL, by_name);
    if (count < 0)
        return -errno;
    for (int i = 0; i < count; ++i) {
        struct stat status;
        memset(&status, 0, sizeof status);
        status.st_ino = entries[i]->d_ino;
        status.st_mode = no_types ? 0 : (mode_t)(DTTOIF(entries[i]->d_type));
        fill(buffer, entries[i]->d_name, &status, 0, 0);
        free(entries[i]);
    }
    free(entries);
    return 0;
}

static int stall_rename(const char *from, const char *to, unsigned int flags)
{
    if (plain_rename && flags != 0)
        return -EINVAL;
    char realFrom[PATH_MAX];
    char realTo[PATH_MAX];
    in_source(realFrom, from);
    in_source(realTo, to);
    return renameat2(AT_FDCWD, realFrom, AT_FDCWD, realTo, flags) == 0 ? 0 : -errno;
}

static int stall_create(const char *path, mode_t mode, struct fuse_file_info *info)
{
    char real[PATH_MAX];
    in_source(real, path);
    const int file = open(real, info->flags, mode);
    if (file < 0)
        return -errno;
    info->fh = (uint64_t)file;
    return 0;
}

static int stall_release(const char *path, struct fuse_file_info *info)
{
    (void)path;
    close((int)info->fh);
    return 0;
}

static int stall_mkdir(const char *path, mode_t mode)
{
    char real[PATH_MAX];
    in_source(real, path);
    return mkdir(real, mode) == 0 ? 0 : -errno;
}

static int stall_unlink(const char *path)
{
    char real[PATH_MAX];
    in_source(real, path);
    return unlink(real) == 0 ? 0 : -errno;
}

static int stall_rmdir(const char *path)
{
    char real[PATH_MAX];
    in_source(real, path);
    return rmdir(real) == 0 ? 0 : -errno;
}

static const struct fuse_operations operations = {
    .init = stall_init,
    .getattr = stall_getattr,
    .readlink = stall_readlink,
    .opendir = stall_opendir,
    .readdir = stall_readdir,
    .rename = stall_rename,
    .create = stall_create,
    .release = stall_release,
    .mkdir = stall_mkdir,
    .unlink = stall_unlink,
    .rmdir = stall_rmdir,
};

int main(int argc, char *argv[])
{
    const char *from = getenv("STALLFS_SOURCE");
    if (from == NULL || realpath(from, source) == NULL) {
        fprintf(stderr, "stallfs: STALLFS_SOURCE must name a folder\n");
        return 2;
    }
    hang_name = getenv("STALLFS_HANG");
    const char *slow = getenv("STALLFS_SLOW");
    if (slow != NULL) {
        const char *colon = strrchr(slow, ':');
        if (colon != NULL && (size_t)(colon - slow) <= NAME_MAX) {
            memcpy(slow_name, slow, (size_t)(colon - slow));
            slow_ms = atol(colon + 1);
        }
    }
    const char *list = getenv("STALLFS_LIST_MS");
    if (list != NULL)
        list_ms = atol(list);
    const char *types = getenv("STALLFS_NO_TYPES");
    no_types = types != NULL && strcmp(types, "1") == 0;
    deny_name = getenv("STALLFS_DENY");
    const char *plain = getenv("STALLFS_PLAIN_RENAME");
    plain_rename = plain != NULL && strcmp(plain, "1") == 0;
    const char *fd = getenv("STALLFS_NOTIFY_FD");
    if (fd != NULL)
        notify_fd = atoi(fd);
    return fuse_main(argc, argv, &operations, NULL);
}
