// Deterministic benchmark trees: same seed, same names, sizes, bytes and times.
//   generate_tree small  <root>   100,000 files in 1,000 folders, log-uniform 64 B..32 KiB,
//                                 2% empty
//   generate_tree large  <root>   4 files of 512 MiB
//   generate_tree mutate <root>   changes 1% of a small tree: overwrite, append, delete, add
//   generate_tree onefolder <root> 200,000 files in one folder, sizes as in small
//   generate_tree deep   <root> [levels]   nested folders "d" (default 1,000, about as deep
//                                 as rsync goes), each with one small file
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kBaseTime = 1577836800;  // 2020-01-01, fixed for every run
// Every file's bytes are cut from this 1 MiB pool. Because its size is a multiple of 8, makePool's
// eight-byte steps stay inside it.
constexpr std::size_t kPoolSize = 1 << 20;
constexpr int kFolders = 1000;
constexpr int kFilesPerFolder = 100;

// Each call adds a fixed step to the state and scrambles the sum with shifts and multiplies, so
// one seed always gives one sequence.
struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Takes the top 53 bits and divides by 2^53, giving a double in [0, 1) on an even grid.
    double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
};

// Each draw supplies eight pool bytes, lowest byte first. Each mode passes its own seed, so the
// modes get different bytes.
std::vector<char> makePool(std::uint64_t seed) {
    Random random{seed};
    std::vector<char> pool(kPoolSize);
    for (std::size_t i = 0; i < pool.size(); i += 8) {
        std::uint64_t value = random.next();
        for (int j = 0; j < 8; ++j) {
            pool[i + j] = static_cast<char>(value >> (8 * j));
        }
    }
    return pool;
}

void die(const std::string& what) {
    std::perror(what.c_str());
    std::exit(1);
}

// Both the access and the modification time become `seconds`. A symlink at `path` would have its
// own times set, not its target's.
void setTime(const std::string& path, std::int64_t seconds) {
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        die(path);
    }
}

// Copies `size` bytes of the pool from `offset` on, wrapping at its end. For example, offset
// kPoolSize - 10 with size 30 writes ten bytes from the end, then twenty from the start. The time
// is set after close so that the write cannot move it.
void writeFile(const std::string& path, const std::vector<char>& pool, std::size_t offset,
               std::size_t size, int flags, std::int64_t mtime) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | flags, 0644);
    if (fd < 0) {
        die(path);
    }
    while (size > 0) {
        std::size_t start = offset % kPoolSize;
        std::size_t length = std::min(size, kPoolSize - start);
        if (::write(fd, pool.data() + start, length) != static_cast<ssize_t>(length)) {
            die(path);
        }
        size -= length;
        offset += length;
    }
    ::close(fd);
    setTime(path, mtime);
}

// A file is empty 2% of the time; otherwise its size is log-uniform, with the exponent spread
// evenly between ln 64 and ln 32768. A draw of 0.5 gives about 1448 bytes, and truncation keeps
// sizes in 64..32767. Empty files use one draw and others use two, so every later draw depends on
// how many files came out empty.
std::size_t smallSize(Random& random) {
    if (random.unit() < 0.02) {
        return 0;
    }
    double low = std::log(64.0);
    double high = std::log(32768.0);
    return static_cast<std::size_t>(std::exp(low + random.unit() * (high - low)));
}

std::string folderName(int folder) {
    char name[16];
    std::snprintf(name, sizeof name, "d%03d", folder);
    return name;
}

std::string fileName(int folder, int file) {
    char name[32];
    std::snprintf(name, sizeof name, "d%03d/f%02d", folder, file);
    return name;
}

void small(const std::string& root) {
    auto pool = makePool(1);
    Random random{42};
    ::mkdir(root.c_str(), 0755);
    for (int folder = 0; folder < kFolders; ++folder) {
        ::mkdir((root + "/" + folderName(folder)).c_str(), 0755);
        for (int file = 0; file < kFilesPerFolder; ++file) {
            std::size_t size = smallSize(random);
            // For example, folder 3, file 7 gets kBaseTime + 307, so each file has its own second.
            writeFile(root + "/" + fileName(folder, file), pool, random.next() % kPoolSize, size,
                      O_TRUNC, kBaseTime + folder * kFilesPerFolder + file);
        }
        // The folder is stamped only after its files exist, since creating them changes the
        // folder's mtime; the root is stamped last for the same reason.
        setTime(root + "/" + folderName(folder), kBaseTime);
    }
    setTime(root, kBaseTime);
}

// Each of the four files starts 4 KiB further into the pool than the one before, and each repeats
// the pool every 1 MiB.
void large(const std::string& root) {
    auto pool = makePool(2);
    ::mkdir(root.c_str(), 0755);
    for (int file = 0; file < 4; ++file) {
        writeFile(root + "/big" + std::to_string(file), pool, 4096u * static_cast<unsigned>(file),
                  512u << 20, O_TRUNC, kBaseTime);
    }
    setTime(root, kBaseTime);
}

// Expects the tree built by `small` to be present. It takes 1,000 distinct ids, 1% of that tree,
// in ascending order and gives them overwrite, append, delete and add in turn, 250 of each.
void mutate(const std::string& root) {
    auto pool = makePool(3);
    Random random{7};
    std::set<int> chosen;
    while (chosen.size() < 1000) {
        chosen.insert(static_cast<int>(random.next() % (kFolders * kFilesPerFolder)));
    }
    // 400 days later, which is after every small-tree time, since those end at kBaseTime + 99,999.
    const std::int64_t changed = kBaseTime + 86400 * 400;
    int index = 0;
    for (int id : chosen) {
        // For example, id 12345 is folder 123, file 45.
        int folder = id / kFilesPerFolder;
        std::string path = root + "/" + fileName(folder, id % kFilesPerFolder);
        switch (index++ % 4) {
            case 0: {  // overwrite with other bytes of the same size
                // Keeping the current size means only the bytes and the mtime change.
                struct stat st {};
                ::stat(path.c_str(), &st);
                writeFile(path, pool, random.next() % kPoolSize,
                          static_cast<std::size_t>(st.st_size), O_TRUNC, changed);
                break;
            }
            case 1:  // append
                writeFile(path, pool, random.next() % kPoolSize, 100 + random.next() % 4000,
                          O_APPEND, changed);
                break;
            case 2:
                if (::unlink(path.c_str()) != 0) {
                    die(path);
                }
                break;
            default:  // a new file beside it
                // The name n<id> in the same folder never clashes with the f00..f99 names.
                writeFile(root + "/" + folderName(folder) + "/n" + std::to_string(id), pool,
                          random.next() % kPoolSize, smallSize(random), O_TRUNC, changed);
                break;
        }
    }
    // Deletes and additions moved the folder mtimes; resetting them leaves only the file times
    // showing the changes.
    for (int folder = 0; folder < kFolders; ++folder) {
        setTime(root + "/" + folderName(folder), kBaseTime);
    }
}

void oneFolder(const std::string& root) {
    auto pool = makePool(4);
    Random random{43};
    ::mkdir(root.c_str(), 0755);
    for (int file = 0; file < 200000; ++file) {
        char name[16];
        std::snprintf(name, sizeof name, "/f%06d", file);
        writeFile(root + name, pool, random.next() % kPoolSize, smallSize(random), O_TRUNC,
                  kBaseTime + file);
    }
    setTime(root, kBaseTime);
}

// Each level gets a 100-byte file f stamped kBaseTime + level, then a folder d that becomes the
// working directory, so the innermost d stays empty. A levels value of 0 or less leaves only the
// root.
void deep(const std::string& root, int levels) {
    // Built through the working directory: the full paths pass PATH_MAX.
    auto pool = makePool(5);
    Random random{44};
    ::mkdir(root.c_str(), 0755);
    if (::chdir(root.c_str()) != 0) {
        die(root);
    }
    for (int level = 0; level < levels; ++level) {
        writeFile("f", pool, random.next() % kPoolSize, 100, O_TRUNC, kBaseTime + level);
        if (::mkdir("d", 0755) != 0 || ::chdir("d") != 0) {
            die("d");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Every mode takes three arguments, and only deep may take four; anything else exits with
    // status 2.
    if (argc != 3 && !(argc == 4 && std::string(argv[1]) == "deep")) {
        std::fprintf(stderr,
                     "usage: generate_tree small|large|mutate|onefolder|deep <root> [levels]\n");
        return 2;
    }
    std::string mode = argv[1];
    if (mode == "small") {
        small(argv[2]);
    } else if (mode == "large") {
        large(argv[2]);
    } else if (mode == "mutate") {
        mutate(argv[2]);
    } else if (mode == "onefolder") {
        oneFolder(argv[2]);
    } else if (mode == "deep") {
        deep(argv[2], argc == 4 ? std::atoi(argv[3]) : 1000);
    } else {
        std::fprintf(stderr, "unknown mode %s\n", argv[1]);
        return 2;
    }
    return 0;
}
