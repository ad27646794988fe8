#pragma once

// A profile (INI) file with the semantics the settings file relies on: a program on another
// system writes it and authors edit it by hand, so reading is forgiving and writing changes
// nothing but the values written. (Full rules at the top of IniFile.cpp.)

#include <string>
#include <string_view>
#include <vector>

namespace imagesaver {

class IniFile {
public:
    IniFile() = default;
    // Reads the file now; a file that cannot be read reads as empty.
    explicit IniFile(std::string fileName);

    const std::string& FileName() const { return fileName_; }

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    // Key names of the section in file order (lines without "=" are not keys).
    std::vector<std::string> ReadSection(std::string_view section) const;
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;

    // Writes change the content in memory; UpdateFile replaces the file atomically.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // Replaces the file with the content (temporary file in the same folder, synced, renamed
    // over the original, permissions kept). On failure the file is left as it was, the reason
    // is stored in *error (when given) and the result is false.
    bool UpdateFile(std::string* error = nullptr);

    // The file's bytes as they stand in memory.
    const std::string& Content() const { return content_; }

private:
    std::string fileName_;
    std::string content_;
};

} // namespace imagesaver
