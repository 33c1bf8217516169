/* parallel-walk: the floor for a walk on several threads. An unordered walk
 * with one fstatat per entry on THREADS threads, nothing kept and no output
 * but the count of entries. Folders wait in one shared stack; a thread takes
 * one, lists it, stats every entry relative to it and pushes the sub-folders.
 * The walk ends when the stack is empty and no thread is listing a folder.
 *
 * usage: parallel-walk ROOT THREADS
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

struct kernel_dirent64 {
    uint64_t d_ino;
    int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

/* The folders still to list, and how many threads are listing one. */
static struct {
    char** paths;
    size_t count, cap;
    int listing;
    pthread_mutex_t lock;
    pthread_cond_t changed;
} pending = {.lock = PTHREAD_MUTEX_INITIALIZER, .changed = PTHREAD_COND_INITIALIZER};

static long entries_seen;

static void push_folder(char* path)
{
    pthread_mutex_lock(&pending.lock);
    if (pending.count == pending.cap) {
        pending.cap = pending.cap ? pending.cap * 2 : 1024;
        pending.paths = realloc(pending.paths, pending.cap * sizeof *pending.paths);
        if (!pending.paths) {
            perror("realloc");
            exit(2);
        }
    }
    pending.paths[pending.count++] = path;
    pthread_cond_signal(&pending.changed);
    pthread_mutex_unlock(&pending.lock);
}

/* The next folder to list, or NULL once the walk is over. */
static char* take_folder(void)
{
    pthread_mutex_lock(&pending.lock);
    while (!pending.count && pending.listing)
        pthread_cond_wait(&pending.changed, &pending.lock);
    char* path = NULL;
    if (pending.count) {
        path = pending.paths[--pending.count];
        pending.listing++;
    } else {
        pthread_cond_broadcast(&pending.changed);
    }
    pthread_mutex_unlock(&pending.lock);
    return path;
}

static void folder_done(void)
{
    pthread_mutex_lock(&pending.lock);
    pending.listing--;
    if (!pending.listing && !pending.count)
        pthread_cond_broadcast(&pending.changed);
    pthread_mutex_unlock(&pending.lock);
}

static void list_folder(const char* path, long* seen)
{
    char buffer[65536];
    int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    long n;
    while ((n = syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0) {
        for (long at = 0; at < n;) {
            const struct kernel_dirent64* entry = (const struct kernel_dirent64*)(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (!strcmp(name, ".") || !strcmp(name, ".."))
                continue;
            ++*seen;
            struct stat st;
            if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
                continue;
            size_t len = strlen(path) + 1 + strlen(name) + 1;
            char* sub = malloc(len);
            if (!sub) {
                perror("malloc");
                exit(2);
            }
            snprintf(sub, len, "%s/%s", path, name);
            push_folder(sub);
        }
    }
    close(fd);
}

static void* walker(void* unused)
{
    (void)unused;
    long seen = 0;
    char* path;
    while ((path = take_folder())) {
        list_folder(path, &seen);
        free(path);
        folder_done();
    }
    __atomic_add_fetch(&entries_seen, seen, __ATOMIC_RELAXED);
    return NULL;
}

int main(int argc, char** argv)
{
    enum { kMaxThreads = 256 };
    int threads = argc == 3 ? atoi(argv[2]) : 0;
    if (threads < 1 || threads > kMaxThreads) {
        fprintf(stderr, "usage: parallel-walk ROOT THREADS (1 to %d)\n", kMaxThreads);
        return 2;
    }
    char* root = strdup(argv[1]);
    if (!root)
        return 2;
    push_folder(root);
    pthread_t ids[kMaxThreads];
    for (int i = 0; i < threads; i++)
        pthread_create(&ids[i], NULL, walker, NULL);
    for (int i = 0; i < threads; i++)
        pthread_join(ids[i], NULL);
    printf("%ld\n", entries_seen);
    return 0;
}
