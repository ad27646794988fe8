/*
 * Gives each instance its own folder, made by mkdtemp under the system temporary folder and
 * deleted with its contents when the instance is destroyed. Paths are joined by plain
 * concatenation onto a base that ends in "/", so operator/, Write and MakeFolder all return full
 * paths inside that folder. ReadBytes reads a file back whole.
 */
#pragma once

// A private folder under the system's temporary folder, removed with everything in it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace imagesaver::testing {

class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "imagesaver-XXXXXX").string();
        // mkdtemp replaces XXXXXX inside pattern's own buffer; if it fails, path_ stays empty and
        // the destructor removes nothing.
        path_ = ::mkdtemp(pattern.data()) ? pattern + "/" : std::string();
    }
    ~TempFolder() {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing when removal fails.
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, ending in "/".
    const std::string& Path() const { return path_; }
    // No separator is added here, because path_ already ends in "/".
    std::string operator/(std::string_view name) const {
        std::string result;
        result.reserve(path_.size() + name.size());
        result.append(path_).append(name);
        return result;
    }

    // Writes Bytes to Name (folders created as needed) and gives the full path.
    std::string Write(std::string_view name, std::string_view bytes) const {
        const auto full = *this / name;
        // Making the parent folders lets a name such as "a/b.ini" be written in one call.
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return full;
    }
    std::string MakeFolder(std::string_view name) const {
        const auto full = *this / name;
        std::filesystem::create_directories(full);
        return full;
    }

private:
    std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // istreambuf_iterator copies bytes unformatted, whitespace included; a file that cannot be
    // opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace imagesaver::testing
