/*
 * Packs the files of several source folders into one zip and keeps its bytes the same for the same
 * input. PackWith gathers the contents in a map under lowercase entry paths, turning SVG drawings
 * into PNG with an outside program, then builds the archive in a work folder and compares it with
 * the present output. The output path is touched only in the last step, so an earlier failure
 * leaves the old bundle in place. Pack wraps this to create the work folder and remove it on
 * success and failure alike.
 */
#include "BundlePacker.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEntryRoot = "assets/builds/";
// 2020-01-01 00:00:00 as a DOS date; set directly so the time zone of the build machine
// never reaches the archive.
constexpr zip_uint16_t kDosDate = ((2020 - 1980) << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;
// A regular file with rw-r--r-- rights, the same for every entry, so the permissions of the source
// files never reach the archive.
constexpr zip_uint32_t kFileMode = 0100644;

// Changes ASCII letters only and ignores the locale, so the bytes of UTF-8 names pass through as
// they are.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool EndsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// An empty file counts as read: copying no characters sets the fail bit on `ss`, not on `in`, and
// `out` becomes empty.
bool ReadFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

// Finds the program through PATH and starts it without a shell, so spaces in file names need no
// quoting. A failed start, a death by signal and a non-zero exit all give false.
bool RunRsvg(const std::string& program, const fs::path& svg, const fs::path& png) {
    std::vector<std::string> args = {program, "-f", "png", "-o", png.string(), svg.string()};
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, which must stay unchanged until the program
    // has been started.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// libzip writes nothing for an archive without entries, so the empty archive is written by hand.
std::string EmptyZip() {
    // 22 bytes is the length of a zip's end-of-directory record without a comment. After the four
    // signature bytes, the zeros state no entries and a directory of no size.
    std::string eocd(22, '\0');
    eocd[0] = 'P';
    eocd[1] = 'K';
    eocd[2] = 5;
    eocd[3] = 6;
    return eocd;
}

}  // namespace

// "Fish/Kelp.SVG" becomes "assets/builds/fish/kelp.png". Lowercasing comes first, so the suffix
// test also catches ".SVG". Different sources can end at the same path, which PackWith refuses.
std::string BundlePacker::EntryPath(const std::string& relative) {
    std::string path = Lower(relative);
    if (EndsWith(path, ".svg")) path.replace(path.size() - 4, 4, ".png");
    return std::string(kEntryRoot) + path;
}

bool BundlePacker::Pack(const Options& options) {
    const fs::path work = options.output.string() + ".work";
    std::error_code ec;
    // For an output "out/a.zip" this makes "out/a.zip.work" and with it "out", so the folder
    // exists when the bundle is written there.
    fs::create_directories(work, ec);
    const bool ok = PackWith(options, work);
    fs::remove_all(work, ec);
    return ok;
}

bool BundlePacker::PackWith(const Options& options, const fs::path& work) {
    // Entry path -> bytes, sorted by entry path.
    std::map<std::string, std::string> entries;
    // Remembers which file made each entry, so that a clash can name both files.
    std::map<std::string, fs::path> origin;
    std::error_code ec;

    for (const fs::path& source : options.sources) {
        // A source folder that does not exist is skipped, not treated as an error.
        if (!fs::is_directory(source, ec)) continue;
        std::vector<fs::path> files;
        for (auto it = fs::recursive_directory_iterator(source, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            // ".gitkeep" only holds a folder whose content is all generated in the tree.
            if (it->is_regular_file() && it->path().filename() != ".gitkeep") files.push_back(it->path());
        }
        // A listing error ends the loop above early, so without this check a partial list would be
        // packed as if it were whole.
        if (ec) {
            std::cerr << "bundle_pack: cannot list " << source << ": " << ec.message() << "\n";
            return false;
        }
        // Directory order differs between file systems; sorting makes the order of conversions and
        // the file named in an error repeatable.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            const std::string relative = file.lexically_relative(source).generic_string();
            const std::string entry = EntryPath(relative);
            // No source overrides another: "a/X.png" in one folder and "a/x.svg" in a second both
            // make "a/x.png", and packing stops.
            if (origin.count(entry)) {
                std::cerr << "bundle_pack: " << file << " and " << origin[entry] << " both make " << entry
                          << "\n";
                return false;
            }
            origin[entry] = file;
            std::string bytes;
            if (EndsWith(Lower(file.filename().string()), ".svg")) {
                const fs::path png = work / "convert.png";
                // Every drawing is converted to this same file. Removing it first means a
                // converter that reports success but writes nothing cannot pass off the previous
                // image as this one.
                fs::remove(png, ec);
                if (!RunRsvg(options.rsvg_convert, file, png) || !ReadFile(png, bytes)) {
                    std::cerr << "bundle_pack: cannot convert " << file << " with " << options.rsvg_convert
                              << "\n";
                    return false;
                }
            } else if (!ReadFile(file, bytes)) {
                std::cerr << "bundle_pack: cannot read " << file << "\n";
                return false;
            }
            entries.emplace(entry, std::move(bytes));
        }
    }

    const fs::path temp = work / "bundle.zip";
    fs::remove(temp, ec);
    std::string packed;
    if (entries.empty()) {
        packed = EmptyZip();
    } else {
        int code = 0;
        zip_t* archive = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!archive) {
            std::cerr << "bundle_pack: cannot create " << temp << "\n";
            return false;
        }
        for (const auto& [entry, bytes] : entries) {
            // The final 0 leaves the buffer's ownership with `entries`; libzip will not free it.
            zip_source_t* src = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
            const zip_int64_t index = src ? zip_file_add(archive, entry.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
            if (index < 0) {
                // The archive takes over a source only when the add succeeds, so after a failed
                // add it must be freed here.
                if (src) zip_source_free(src);
                std::cerr << "bundle_pack: cannot add " << entry << ": " << zip_strerror(archive) << "\n";
                zip_discard(archive);
                return false;
            }
            const auto i = static_cast<zip_uint64_t>(index);
            // Images are compressed already; deflating them again only costs build time.
            const bool image = EndsWith(entry, ".png") || EndsWith(entry, ".jpg");
            zip_set_file_compression(archive, i, image ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
            // Without a set time, an entry made from memory would get the time of packing, and two
            // runs would differ.
            zip_file_set_dostime(archive, i, kDosTime, kDosDate, 0);
            // Zip keeps the Unix mode in the upper 16 bits of the external attributes, hence the
            // shift.
            zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, kFileMode << 16);
        }
        // The entry sources point into `entries`, which outlives the close.
        if (zip_close(archive) != 0) {
            // libzip does the writing during the close, so a full disk shows up here. A failed
            // close leaves the archive open, and it still has to be discarded.
            std::cerr << "bundle_pack: cannot write " << temp << ": " << zip_strerror(archive) << "\n";
            zip_discard(archive);
            return false;
        }
        if (!ReadFile(temp, packed)) {
            std::cerr << "bundle_pack: cannot read back " << temp << "\n";
            return false;
        }
    }

    std::string previous;
    if (fs::exists(options.output, ec) && ReadFile(options.output, previous) && previous == packed) {
        // Same bytes: keep the file, only mark it fresh for the build tool.
        fs::last_write_time(options.output, fs::file_time_type::clock::now(), ec);
    } else {
        // The new file is written beside the output, on the same file system, so the rename can
        // replace the old bundle in one step and nobody reads a half-written one.
        const fs::path staged = options.output.string() + ".new";
        {
            std::ofstream out(staged, std::ios::binary | std::ios::trunc);
            out.write(packed.data(), static_cast<std::streamsize>(packed.size()));
            if (!out) {
                std::cerr << "bundle_pack: cannot write " << staged << "\n";
                return false;
            }
        }
        fs::rename(staged, options.output, ec);
        if (ec) {
            std::cerr << "bundle_pack: cannot replace " << options.output << ": " << ec.message() << "\n";
            return false;
        }
    }
    return true;
}
