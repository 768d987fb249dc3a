/* parwalk: the least a parallel walk can take on a tree. THREADS threads list folders in no
 * particular order, each as soon as its parent's listing names it, and print how many names of
 * regular files are longer than LIMIT bytes (by the types the listings give). Nothing is sorted, matched or kept beyond a folder's path,
 * so its time is what the file system's listings cost when as many are asked for at once.
 *     cc -O2 -pthread -o parwalk parwalk.c && ./parwalk TREE LIMIT THREADS */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

struct folder {
    struct folder *next;
    char path[];
};

static struct folder *queue;
static int busy;            /* threads listing a folder */
static long limit, matches;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t changed = PTHREAD_COND_INITIALIZER;

static void push(const char *parent, const char *name)
{
    size_t length = strlen(parent) + strlen(name) + 2;
    struct folder *folder = malloc(sizeof *folder + length);
    if (!folder) {
        perror("parwalk");
        exit(1);
    }
    snprintf(folder->path, length, "%s/%s", parent, name);
    pthread_mutex_lock(&lock);
    folder->next = queue;
    queue = folder;
    pthread_cond_signal(&changed);
    pthread_mutex_unlock(&lock);
}

static long list(const char *path)
{
    char block[32768];
    long found = 0;
    int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    for (;;) {
        long filled = getdents64(fd, block, sizeof block);
        if (filled <= 0)
            break;
        for (long offset = 0; offset < filled;) {
            struct dirent64 *entry = (struct dirent64 *)(block + offset);
            offset += entry->d_reclen;
            if (entry->d_type == DT_DIR) {
                if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                    push(path, entry->d_name);
            } else if (entry->d_type == DT_REG && (long)strlen(entry->d_name) > limit) {
                ++found;
            }
        }
    }
    close(fd);
    return found;
}

/* A thread ends once no folder is queued and none is being listed, as none can be met then. */
static void *work(void *unused)
{
    (void)unused;
    for (;;) {
        pthread_mutex_lock(&lock);
        while (!queue && busy > 0)
            pthread_cond_wait(&changed, &lock);
        struct folder *folder = queue;
        if (!folder) {
            pthread_cond_broadcast(&changed);
            pthread_mutex_unlock(&lock);
            return NULL;
        }
        queue = folder->next;
        ++busy;
        pthread_mutex_unlock(&lock);
        long found = list(folder->path);
        free(folder);
        pthread_mutex_lock(&lock);
        matches += found;
        --busy;
        pthread_cond_broadcast(&changed);
        pthread_mutex_unlock(&lock);
    }
}

int main(int argc, char **argv)
{
    if (argc != 4 || atoi(argv[3]) < 1) {
        fprintf(stderr, "usage: parwalk TREE LIMIT THREADS\n");
        return 2;
    }
    limit = atol(argv[2]);
    int threads = atoi(argv[3]);
    pthread_t *ids = calloc((size_t)threads, sizeof *ids);
    if (!ids)
        return 1;
    struct folder *root = malloc(sizeof *root + strlen(argv[1]) + 1);
    if (!root)
        return 1;
    strcpy(root->path, argv[1]);
    root->next = NULL;
    queue = root;
    int started = 0;
    while (started < threads && pthread_create(&ids[started], NULL, work, NULL) == 0)
        ++started;
    if (started == 0) {
        fprintf(stderr, "parwalk: no thread could be started\n");
        return 1;
    }
    for (int index = 0; index < started; ++index)
        pthread_join(ids[index], NULL);
    printf("%ld\n", matches);
    return 0;
}
