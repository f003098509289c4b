/* carvel-list-floor: what any lister of a module's icon groups must do, and nothing
 * more, as the floor measure_cli.sh holds carvel-cli's listing against.
 *
 *   carvel-list-floor FILE BYTES
 *
 * It maps FILE, walks the resource directory of a PE module to its group icons (ids
 * and names) and its icons, reads each group's directory and the first byte of the
 * header of every image a group names (so every page that holds a directory or an image
 * header is touched), and writes BYTES bytes to standard output, as many as carvel-cli's
 * listing of the file. It sorts nothing, formats nothing and checks only what keeps its
 * reads inside the file. Written in C and linked statically, so that starting it costs
 * what starting any program costs.
 */
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

static const uint8_t* file;
static size_t size;

static uint32_t u16(size_t at) {
    return at + 2 <= size ? (uint32_t)file[at] | (uint32_t)file[at + 1] << 8 : 0;
}

static uint32_t u32(size_t at) {
    return at + 4 <= size ? u16(at) | u16(at + 2) << 16 : 0;
}

/* The sections, to turn a relative address into a file offset. */
static size_t sections, sectionTable;

static size_t OffsetOf(uint32_t rva) {
    for (size_t i = 0; i < sections; ++i) {
        const size_t s = sectionTable + i * 40;
        const uint32_t va = u32(s + 12), raw = u32(s + 16), at = u32(s + 20);
        if (rva >= va && rva - va < raw) {
            return (size_t)at + (rva - va);
        }
    }
    return (size_t)-1;
}

static size_t resources; /* file offset of the resource directory */

/* The subdirectory (or data entry) of directory `dir` that has id `id`; 0 for none. The
 * ids follow the names, in ascending order, so they are searched by halves. */
static size_t Find(size_t dir, uint32_t id) {
    const size_t named = u16(dir + 12), ids = u16(dir + 14);
    size_t lo = named, hi = named + ids;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2, e = dir + 16 + mid * 8;
        const uint32_t got = u32(e);
        if (got == id) {
            return resources + (u32(e + 4) & 0x7FFFFFFFu);
        }
        if (got < id) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return 0;
}

/* The data entry under the first language of a name's directory. */
static size_t FirstData(size_t nameDir) {
    if (u16(nameDir + 12) + u16(nameDir + 14) == 0) {
        return 0;
    }
    return resources + (u32(nameDir + 16 + 4) & 0x7FFFFFFFu);
}

static volatile uint32_t touched;

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || st.st_size < 64) {
        return 1;
    }
    size = (size_t)st.st_size;
    void* mapped = mmap(NULL, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
        return 1;
    }
    file = mapped;

    const size_t pe = u32(0x3C), optional = pe + 24;
    const uint32_t magic = u16(optional);
    const size_t directories = optional + (magic == 0x20B ? 112 : 96);
    sections = u16(pe + 6);
    sectionTable = optional + u16(pe + 20);
    resources = OffsetOf(u32(directories + 2 * 8));
    uint32_t sum = 0;
    if (resources < size) {
        const size_t icons = Find(resources, 3), groups = Find(resources, 14);
        const size_t count = groups ? u16(groups + 12) + u16(groups + 14) : 0;
        for (size_t g = 0; g < count; ++g) {
            const size_t e = groups + 16 + g * 8;
            const uint32_t name = u32(e);
            if (name & 0x80000000u) { /* a name: its first character is read */
                sum += u16(resources + (name & 0x7FFFFFFFu) + 2);
            }
            const size_t data = FirstData(resources + (u32(e + 4) & 0x7FFFFFFFu));
            const size_t dir = data ? OffsetOf(u32(data)) : (size_t)-1;
            const size_t images = dir < size ? u16(dir + 4) : 0;
            for (size_t i = 0; i < images && icons; ++i) {
                const size_t icon = Find(icons, u16(dir + 6 + i * 14 + 12));
                const size_t iconData = icon ? FirstData(icon) : 0;
                const size_t header = iconData ? OffsetOf(u32(iconData)) : (size_t)-1;
                if (header < size) {
                    sum += file[header];
                }
            }
        }
    }
    touched = sum;

    static char out[64 * 1024];
    memset(out, 'x', sizeof out);
    for (unsigned long long left = strtoull(argv[2], NULL, 10); left > 0;) {
        const size_t n = left < sizeof out ? (size_t)left : sizeof out;
        const ssize_t put = write(1, out, n);
        if (put <= 0) {
            return 1;
        }
        left -= (unsigned long long)put;
    }
    return 0;
}
