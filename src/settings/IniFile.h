#pragma once

// A profile (INI) file with the semantics the settings file relies on: a program on another
// system writes it and authors edit it by hand, so reading is forgiving and writing changes
// nothing but the values written. (Full rules at the top of IniFile.cpp.)

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace imagesaver {

struct IniWrite {
    std::string section;
    std::string key;
    std::string value;
};

class IniFile {
public:
    IniFile() = default;
    // Reads the file now; a file that cannot be read reads as empty.
    explicit IniFile(std::string fileName);
    // A profile over the given bytes, as if read from FileName (which is not touched).
    static IniFile FromContent(std::string fileName, std::string content);

    const std::string& FileName() const { return fileName_; }

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    // Key names of the section in file order, duplicates included (lines without "=" are not
    // keys).
    std::vector<std::string> ReadSection(std::string_view section) const;
    // Section names in file order, the first of duplicates only.
    std::vector<std::string> ReadSections() const;
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;

    // Writes change the content in memory; UpdateFile replaces the file atomically. A write
    // that the file format cannot hold (a section name with "]" or a line break, a key name
    // that is empty, holds "=" or a line break, starts with "[" or ";" or has blanks around it,
    // a value with a line break) changes nothing and gives false.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, int value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);
    // The writes in order, as if made one by one, in one pass over the content: all of them or,
    // when one cannot be held, none (its index goes to *refused).
    bool WriteValues(std::span<const IniWrite> writes, std::size_t* refused = nullptr);

    // Replaces the file with the content (ReplaceFileContent in platform/FileSystem.h: atomic
    // where the folder allows it, else in place; mode and owner kept). On failure the reason,
    // with what the user can do about it, is stored in *error (when given) and the result is
    // false. A file that exists but could not be read, was cut at the size limit or is UTF-16
    // that would not survive the round trip is never overwritten.
    bool UpdateFile(std::string* error = nullptr);

    // The file's bytes as they stand in memory (UTF-16 files: as UTF-8 text).
    const std::string& Content() const { return content_; }

private:
    enum class Encoding { Bytes, Utf16LE, Utf16BE };
    struct KeyLine {
        std::size_t lineBegin;  // first byte of the line
        std::size_t nameBegin;  // first byte of the key name
        std::size_t nameEnd;    // end of the key name (blanks excluded)
        std::size_t valueBegin; // value after trimming, quotes removed
        std::size_t valueEnd;
        std::size_t lineEnd; // end of the line's text, before its line break
        std::size_t next;    // first byte after the line break
    };
    struct Section {
        std::string name;       // as written
        std::size_t headerNext; // first byte after the header line's break
        std::size_t headerEnd;  // end of the header line's text
        std::vector<KeyLine> keys;
        std::vector<std::pair<std::uint64_t, std::uint32_t>> byHash; // (name hash, keys index)
    };

    void SetContent(std::string bytes);
    void Parse();
    const Section* FindSection(std::string_view section) const;
    const KeyLine* FindKey(std::string_view section, std::string_view key) const;
    std::string_view ValueOf(const KeyLine& line) const;

    std::string fileName_;
    std::string content_;
    Encoding encoding_ = Encoding::Bytes;
    std::string unwritableReason_; // why UpdateFile must not replace the file, if it must not
    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> sectionIndex_; // lower-case name → sections_
};

} // namespace imagesaver
