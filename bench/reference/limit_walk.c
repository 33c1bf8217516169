/* limit-walk: the reference for "as fast as this machine lists a tree".
 *
 * One pass, depth first, in the order the kernel returns the entries of a
 * folder (a sub-folder is entered as soon as it is met). Per entry one
 * fstatat(AT_SYMLINK_NOFOLLOW) relative to the open parent folder. Records
 * (name, parent, type, size, time) are kept in memory; a folder's size is
 * the total of the regular files below it, added up when its walk returns.
 * After the walk, every record becomes one line
 *   path TAB size TAB YYYY-MM-DD HH:MM:SS (local time) TAB type TAB path bytes
 * written through a 1 MiB buffer. Types: f file, d folder, l link, o other.
 *
 * usage: limit-walk [-m full|stat|names] [-v] ROOT
 *   -m full   walk, fstatat, totals and output (default)
 *   -m stat   walk, fstatat and totals, no output
 *   -m names  walk only (type from the folder entry, no fstatat): path, type
 *   -v        counters on standard error
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

struct kernel_dirent64 {
    uint64_t d_ino;
    int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

struct record {
    uint64_t name_at; /* offset in names */
    int64_t size;
    int64_t mtime;
    uint32_t parent;
    uint16_t name_len;
    char type;
};

static struct record* records;
static size_t record_count, record_cap;
static char* names;
static size_t names_len, names_cap;
static int with_stat = 1, with_output = 1, verbose;
static unsigned long stat_calls, open_calls, getdents_calls;

static void* grow(void* p, size_t bytes)
{
    p = realloc(p, bytes);
    if (!p) {
        perror("realloc");
        exit(2);
    }
    return p;
}

static uint32_t add_record(const char* name, size_t len, uint32_t parent, char type)
{
    if (record_count == record_cap) {
        record_cap = record_cap ? record_cap * 2 : 65536;
        records = grow(records, record_cap * sizeof *records);
    }
    if (names_len + len > names_cap) {
        names_cap = names_cap ? names_cap : 1 << 20;
        while (names_cap < names_len + len)
            names_cap *= 2;
        names = grow(names, names_cap);
    }
    if (len)
        memcpy(names + names_len, name, len);
    records[record_count] = (struct record){
        .name_at = names_len, .parent = parent, .name_len = (uint16_t)len, .type = type};
    names_len += len;
    return (uint32_t)record_count++;
}

static char type_of_mode(mode_t mode)
{
    return S_ISREG(mode) ? 'f' : S_ISDIR(mode) ? 'd' : S_ISLNK(mode) ? 'l' : 'o';
}

static char type_of_entry(unsigned char d_type)
{
    return d_type == DT_REG ? 'f' : d_type == DT_DIR ? 'd' : d_type == DT_LNK ? 'l' : 'o';
}

static int is_dot_or_dot_dot(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

/* Walks the folder open as `fd` whose record is `self`; returns the bytes of
   the regular files below it. */
static int64_t walk(int fd, uint32_t self)
{
    enum { kBufferBytes = 32768 };
    char* buffer = malloc(kBufferBytes);
    int64_t total = 0;
    if (!buffer) {
        perror("malloc");
        exit(2);
    }
    for (;;) {
        long n = syscall(SYS_getdents64, fd, buffer, kBufferBytes);
        getdents_calls++;
        if (n <= 0) {
            if (n < 0)
                perror("getdents64");
            break;
        }
        for (long at = 0; at < n;) {
            const struct kernel_dirent64* entry = (const struct kernel_dirent64*)(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (is_dot_or_dot_dot(name))
                continue;
            struct stat st;
            char type;
            if (with_stat || entry->d_type == DT_UNKNOWN) {
                stat_calls++;
                if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                    perror(name);
                    continue;
                }
                type = type_of_mode(st.st_mode);
            } else {
                type = type_of_entry(entry->d_type);
            }
            uint32_t r = add_record(name, strlen(name), self, type);
            if (with_stat) {
                records[r].mtime = st.st_mtim.tv_sec;
                if (type == 'f') {
                    records[r].size = st.st_size;
                    total += st.st_size;
                }
            }
            if (type != 'd')
                continue;
            int sub = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            open_calls++;
            if (sub < 0) {
                perror(name);
                continue;
            }
            int64_t below = walk(sub, r);
            close(sub);
            records[r].size = below; /* known once its walk has returned */
            total += below;
        }
    }
    free(buffer);
    return total;
}

/* Output through one buffer. */
enum { kOutputBytes = 1 << 20 };
static char* output;
static size_t output_len;
static unsigned long long bytes_written;

static void flush_output(void)
{
    size_t done = 0;
    while (done < output_len) {
        ssize_t k = write(1, output + done, output_len - done);
        if (k <= 0) {
            perror("write");
            exit(2);
        }
        done += (size_t)k;
    }
    bytes_written += output_len;
    output_len = 0;
}

static char* put_number(char* p, uint64_t v)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    while (n)
        *p++ = digits[--n];
    return p;
}

static char* put_two_digits(char* p, int v)
{
    p[0] = (char)('0' + v / 10);
    p[1] = (char)('0' + v % 10);
    return p + 2;
}

/* Local time text. The broken-down time of the start of the current 900 s
   block is kept; a time inside the block is that plus the seconds past its
   start, unless the block holds a change of the UTC offset. */
static int64_t block_start = INT64_MIN;
static int block_steady;
static struct tm block_tm;

static char* put_local_time(char* p, int64_t t)
{
    int64_t start = t - (((t % 900) + 900) % 900);
    if (start != block_start) {
        time_t first = (time_t)start, last = (time_t)(start + 899);
        struct tm last_tm;
        localtime_r(&first, &block_tm);
        localtime_r(&last, &last_tm);
        block_steady = block_tm.tm_gmtoff == last_tm.tm_gmtoff;
        block_start = start;
    }
    struct tm tm;
    int64_t second_of_day =
        block_tm.tm_hour * 3600 + block_tm.tm_min * 60 + block_tm.tm_sec + (t - start);
    if (block_steady && second_of_day < 86400) {
        tm = block_tm;
        tm.tm_hour = (int)(second_of_day / 3600);
        tm.tm_min = (int)(second_of_day / 60 % 60);
        tm.tm_sec = (int)(second_of_day % 60);
    } else {
        time_t exact = (time_t)t;
        localtime_r(&exact, &tm);
    }
    int year = tm.tm_year + 1900;
    p = put_two_digits(p, year / 100);
    p = put_two_digits(p, year % 100);
    *p++ = '-';
    p = put_two_digits(p, tm.tm_mon + 1);
    *p++ = '-';
    p = put_two_digits(p, tm.tm_mday);
    *p++ = ' ';
    p = put_two_digits(p, tm.tm_hour);
    *p++ = ':';
    p = put_two_digits(p, tm.tm_min);
    *p++ = ':';
    return put_two_digits(p, tm.tm_sec);
}

/* Records are in walk order, so a record's parent always comes before it:
   the path of each record is its parent's path (the first bytes of the
   path buffer, whose length is kept per record) plus its name. */
static void write_records(const char* root)
{
    size_t root_len = strlen(root), path_cap = 1 << 16;
    char* path = grow(NULL, path_cap);
    uint32_t* path_len = grow(NULL, record_count * sizeof *path_len);
    memcpy(path, root, root_len);
    path_len[0] = (uint32_t)root_len;
    output = grow(NULL, kOutputBytes);
    for (size_t i = 1; i < record_count; i++) {
        const struct record* r = &records[i];
        size_t parent_len = path_len[r->parent], len = parent_len + 1 + r->name_len;
        if (len > path_cap) {
            while (path_cap < len)
                path_cap *= 2;
            path = grow(path, path_cap);
        }
        path[parent_len] = '/';
        memcpy(path + parent_len + 1, names + r->name_at, r->name_len);
        path_len[i] = (uint32_t)len;
        if (output_len + len + 80 > kOutputBytes)
            flush_output();
        char* p = output + output_len;
        memcpy(p, path, len);
        p += len;
        *p++ = '\t';
        if (with_stat) {
            p = put_number(p, (uint64_t)r->size);
            *p++ = '\t';
            p = put_local_time(p, r->mtime);
            *p++ = '\t';
        }
        *p++ = r->type;
        *p++ = '\t';
        p = put_number(p, len);
        *p++ = '\n';
        output_len = (size_t)(p - output);
    }
    flush_output();
    free(path);
    free(path_len);
}

static int usage(void)
{
    fprintf(stderr, "usage: limit-walk [-m full|stat|names] [-v] ROOT\n");
    return 2;
}

int main(int argc, char** argv)
{
    int option;
    while ((option = getopt(argc, argv, "m:v")) != -1) {
        if (option == 'm' && !strcmp(optarg, "full")) {
            with_stat = with_output = 1;
        } else if (option == 'm' && !strcmp(optarg, "stat")) {
            with_stat = 1;
            with_output = 0;
        } else if (option == 'm' && !strcmp(optarg, "names")) {
            with_stat = 0;
            with_output = 1;
        } else if (option == 'v') {
            verbose = 1;
        } else {
            return usage();
        }
    }
    if (optind != argc - 1)
        return usage();
    const char* root = argv[optind];
    tzset();
    int fd = open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        perror(root);
        return 1;
    }
    uint32_t top = add_record("", 0, 0, 'd');
    int64_t total = walk(fd, top); /* walk() may move the records */
    records[top].size = total;
    close(fd);
    if (with_output)
        write_records(root);
    if (verbose)
        fprintf(
            stderr,
            "entries=%zu total_file_bytes=%lld stat=%lu openat=%lu getdents=%lu out_bytes=%llu\n",
            record_count - 1, (long long)records[top].size, stat_calls, open_calls, getdents_calls,
            bytes_written);
    return 0;
}
