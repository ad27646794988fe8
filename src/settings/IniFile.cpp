// Reading rules:
// - Section and key names compare without regard to the case of A..Z.
// - Blanks (spaces, tabs) around names and values are trimmed; then one outer pair of matching
//   double or single quotes is removed from a value, keeping what is inside.
// - A line whose first non-blank character is ";" is a comment; there are no inline comments.
// - A line whose first non-blank character is "[" opens a section; the name ends at the first
//   "]" (or the end of the line) and is trimmed.
// - A line without "=" is not a key: reads give the default and enumeration skips it. A line
//   with an empty name ("=x") is not a key either. Keys before the first section belong to
//   no section and are never seen.
// - Of duplicate keys the first wins (enumeration lists every one, so a media entry written
//   twice plays twice); of duplicate sections only the first is searched.
// - A value is cut to kMaxProfileValue characters.
// - Lines end at LF; a CR before it (and any trailing CR) is part of the line break.
// - A UTF-8 byte-order mark is skipped for reading (so it cannot hide the first section) and
//   kept on writing. A UTF-16 file (marked by its byte-order mark) is read as UTF-8 text and
//   written back in its own encoding.
// - A file that cannot be read reads as empty; a file above kMaxSettingsFileBytes is read up to
//   that size. Neither is ever overwritten: writing back what was read would lose the rest.
// Writing rules:
// - An existing key keeps its line, its position, its indentation and its spelling; the line
//   becomes name "=" value CRLF.
// - A new key goes right after the last key line of its section (after the header when it has
//   none); a new section is appended at the end of the file. Written lines end in CRLF.
// - Every other byte is preserved. A value that would not read back as written (blanks at its
//   ends, or an outer pair of quotes) is written inside double quotes.

#include "settings/IniFile.h"

#include "platform/Limits.h"
#include "platform/TextUtilities.h"
#include "settings/IntegerText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace imagesaver {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian, bool& lossless) {
    lossless = bytes.size() % 2 == 0;
    std::string out;
    out.reserve(bytes.size());
    const auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    const auto append = [&](std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xc0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xe0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        }
    };
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto u = unit(i);
        if (u >= 0xd800 && u < 0xdc00 && i + 3 < bytes.size()) {
            const auto low = unit(i + 2);
            if (low >= 0xdc00 && low < 0xe000) {
                append(0x10000 + ((u - 0xd800) << 10) + (low - 0xdc00));
                i += 2;
                continue;
            }
        }
        if (u >= 0xd800 && u < 0xe000) {
            lossless = false;
            append(0xfffd);
        } else {
            append(u);
        }
    }
    return out;
}

// False when Text is not valid UTF-8 (a write put in bytes that UTF-16 cannot hold).
bool Utf8ToUtf16(std::string_view text, bool bigEndian, std::string& out) {
    if (!IsValidUtf8(text)) return false;
    out.clear();
    out.reserve(text.size() * 2 + 2);
    const auto put = [&](std::uint32_t u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xff);
        if (bigEndian)
            out += hi, out += lo;
        else
            out += lo, out += hi;
    };
    put(0xfeff);
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::uint32_t cp;
        std::size_t length;
        if (c < 0x80)
            cp = c, length = 1;
        else if (c < 0xe0)
            cp = c & 0x1f, length = 2;
        else if (c < 0xf0)
            cp = c & 0x0f, length = 3;
        else
            cp = c & 0x07, length = 4;
        for (std::size_t k = 1; k < length; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        i += length;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xd800 + (cp >> 10));
            put(0xdc00 + (cp & 0x3ff));
        } else {
            put(cp);
        }
    }
    return true;
}

// A value the reader gives back exactly as written; quoted when blanks at its ends or an outer
// pair of quotes would otherwise be lost.
std::string EncodeValue(std::string_view value) {
    const bool blanks = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    std::string result;
    result.reserve(value.size() + 2);
    if (blanks || quoted) result += '"';
    result.append(value);
    if (blanks || quoted) result += '"';
    return result;
}

// FNV-1a over the lower-case name.
std::uint64_t NameHash(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(AsciiLower(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool ValidSectionName(std::string_view name) {
    return !HasLineBreak(name) && name.find(']') == std::string_view::npos && !name.empty() &&
           !IsBlank(name.front()) && !IsBlank(name.back());
}

bool ValidKeyName(std::string_view name) {
    return !name.empty() && !HasLineBreak(name) && name.find('=') == std::string_view::npos &&
           name.front() != '[' && name.front() != ';' && !IsBlank(name.front()) &&
           !IsBlank(name.back());
}

} // namespace

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {
    std::string bytes;
    // Non-blocking, so a named pipe in the file's place cannot hang the start; only regular
    // files are read.
    const int fd = ::open(fileName_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT)
            unwritableReason_ = "could not be read (" + std::string(std::strerror(errno)) + ")";
    } else {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            unwritableReason_ = "is not a regular file";
        } else {
            char buffer[65536];
            while (true) {
                const auto n = ::read(fd, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    unwritableReason_ =
                        "could not be read (" + std::string(std::strerror(errno)) + ")";
                    bytes.clear();
                    break;
                }
                if (n == 0) break;
                const auto room = static_cast<std::size_t>(kMaxSettingsFileBytes) - bytes.size();
                if (static_cast<std::size_t>(n) > room) {
                    bytes.append(buffer, room);
                    unwritableReason_ = "is larger than the size limit";
                    break;
                }
                bytes.append(buffer, static_cast<std::size_t>(n));
            }
        }
        ::close(fd);
    }
    SetContent(std::move(bytes));
}

IniFile IniFile::FromContent(std::string fileName, std::string content) {
    IniFile file;
    file.fileName_ = std::move(fileName);
    file.SetContent(std::move(content));
    return file;
}

void IniFile::SetContent(std::string bytes) {
    const bool le = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
    const bool be = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
    if (le || be) {
        bool lossless = true;
        content_ = Utf16ToUtf8(bytes, be, lossless);
        encoding_ = be ? Encoding::Utf16BE : Encoding::Utf16LE;
        if (!lossless && unwritableReason_.empty())
            unwritableReason_ = "is UTF-16 text with invalid characters";
    } else {
        content_ = std::move(bytes);
        encoding_ = Encoding::Bytes;
    }
    Parse();
}

void IniFile::Parse() {
    sections_.clear();
    sectionIndex_.clear();
    const std::string_view text = content_;
    Section* current = nullptr; // null before the first section and inside duplicate sections
    std::size_t pos = text.substr(0, kUtf8Bom.size()) == kUtf8Bom ? kUtf8Bom.size() : 0;
    while (pos < text.size()) {
        const auto lf = text.find('\n', pos);
        const std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
        std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        while (end > pos && text[end - 1] == '\r') --end;
        std::size_t first = pos;
        while (first < end && IsBlank(text[first])) ++first;
        const std::size_t lineBegin = pos;
        pos = next;
        if (first == end || text[first] == ';') continue;
        if (text[first] == '[') {
            auto close = text.find(']', first + 1);
            if (close == std::string_view::npos || close > end) close = end;
            std::size_t a = first + 1, b = close;
            while (a < b && IsBlank(text[a])) ++a;
            while (b > a && IsBlank(text[b - 1])) --b;
            std::string name(text.substr(a, b - a));
            auto lower = AsciiLowerCase(name);
            if (sectionIndex_.count(lower)) {
                current = nullptr;
                continue;
            }
            sectionIndex_.emplace(std::move(lower), sections_.size());
            sections_.push_back(Section{std::move(name), next, end, {}, {}});
            if (sections_.size() > 0xffffffffu) break; // indexes are 32-bit; far past any limit
            current = &sections_.back();
            continue;
        }
        if (!current) continue;
        const auto equals = text.find('=', first);
        if (equals == std::string_view::npos || equals >= end) continue;
        std::size_t nameEnd = equals;
        while (nameEnd > first && IsBlank(text[nameEnd - 1])) --nameEnd;
        if (nameEnd == first) continue;
        std::size_t valueBegin = equals + 1, valueEnd = end;
        while (valueBegin < valueEnd && IsBlank(text[valueBegin])) ++valueBegin;
        while (valueEnd > valueBegin && IsBlank(text[valueEnd - 1])) --valueEnd;
        if (valueEnd - valueBegin >= 2 && (text[valueBegin] == '"' || text[valueBegin] == '\'') &&
            text[valueEnd - 1] == text[valueBegin]) {
            ++valueBegin;
            --valueEnd;
        }
        current->keys.push_back(
            KeyLine{lineBegin, first, nameEnd, valueBegin, valueEnd, end, next});
    }
    // Sorted (hash, index) pairs find a key in O(log n) without a string per key; equal hashes
    // stay in file order, so the first of duplicates is met first.
    for (auto& section : sections_) {
        section.byHash.reserve(section.keys.size());
        for (std::uint32_t i = 0; i < section.keys.size(); ++i) {
            const auto& line = section.keys[i];
            section.byHash.emplace_back(
                NameHash(text.substr(line.nameBegin, line.nameEnd - line.nameBegin)), i);
        }
        std::sort(section.byHash.begin(), section.byHash.end());
    }
}

const IniFile::Section* IniFile::FindSection(std::string_view section) const {
    const auto it = sectionIndex_.find(AsciiLowerCase(section));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

const IniFile::KeyLine* IniFile::FindKey(std::string_view section, std::string_view key) const {
    const auto* s = FindSection(section);
    if (!s) return nullptr;
    const std::pair<std::uint64_t, std::uint32_t> probe{NameHash(key), 0};
    for (auto it = std::lower_bound(s->byHash.begin(), s->byHash.end(), probe);
         it != s->byHash.end() && it->first == probe.first; ++it) {
        const auto& line = s->keys[it->second];
        if (SameText(
                std::string_view(content_).substr(line.nameBegin, line.nameEnd - line.nameBegin),
                key))
            return &line;
    }
    return nullptr;
}

std::string_view IniFile::ValueOf(const KeyLine& line) const {
    const auto length = std::min<std::size_t>(line.valueEnd - line.valueBegin,
                                              static_cast<std::size_t>(kMaxProfileValue));
    return std::string_view(content_).substr(line.valueBegin, length);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    const auto* line = FindKey(section, key);
    return std::string(line ? ValueOf(*line) : defaultValue);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
    const auto* line = FindKey(section, key);
    return line ? ParseIntegerDef(ValueOf(*line), defaultValue) : defaultValue;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> names;
    if (const auto* s = FindSection(section)) {
        names.reserve(s->keys.size());
        for (const auto& line : s->keys)
            names.emplace_back(
                std::string_view(content_).substr(line.nameBegin, line.nameEnd - line.nameBegin));
    }
    return names;
}

std::vector<std::string> IniFile::ReadSections() const {
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const auto& s : sections_) names.push_back(s.name);
    return names;
}

bool IniFile::SectionExists(std::string_view section) const {
    return FindSection(section) != nullptr;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
    return FindKey(section, key) != nullptr;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    const IniWrite write{std::string(section), std::string(key), std::string(value)};
    return WriteValues(std::span(&write, 1));
}

bool IniFile::WriteValues(std::span<const IniWrite> writes, std::size_t* refused) {
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const auto& w = writes[i];
        if (!ValidSectionName(w.section) || !ValidKeyName(w.key) || HasLineBreak(w.value)) {
            if (refused) *refused = i;
            return false;
        }
    }
    // Resolve every write against the content as it stands, which gives what writing them one
    // by one would: a key written earlier in the batch is found again by name.
    struct Insert {
        std::string key;
        std::string line;
    };
    struct NewSection {
        std::string name;
        std::vector<Insert> keys;
    };
    std::unordered_map<std::size_t, std::pair<std::size_t, std::string>>
        replaced;                                                  // start → end, line
    std::unordered_map<std::size_t, std::vector<Insert>> inserted; // section index → lines
    std::vector<NewSection> appended;
    const auto findInsert = [](std::vector<Insert>& list, std::string_view key) -> Insert* {
        for (auto& insert : list)
            if (SameText(insert.key, key)) return &insert;
        return nullptr;
    };
    for (const auto& w : writes) {
        const auto encoded = EncodeValue(w.value);
        if (const auto* line = FindKey(w.section, w.key)) {
            std::string text = content_.substr(line->lineBegin, line->nameEnd - line->lineBegin);
            text.append("=").append(encoded).append("\r\n");
            replaced[line->lineBegin] = {line->next, std::move(text)};
            continue;
        }
        std::vector<Insert>* list = nullptr;
        if (const auto* s = FindSection(w.section)) {
            list = &inserted[static_cast<std::size_t>(s - sections_.data())];
        } else {
            auto it = std::find_if(appended.begin(), appended.end(),
                                   [&](const auto& n) { return SameText(n.name, w.section); });
            if (it == appended.end())
                it = appended.insert(appended.end(), NewSection{w.section, {}});
            list = &it->keys;
        }
        // A key new to the file but written twice keeps the spelling of its first write.
        auto* insert = findInsert(*list, w.key);
        if (!insert) insert = &list->emplace_back(Insert{w.key, {}});
        insert->line = insert->key;
        insert->line.append("=").append(encoded).append("\r\n");
    }

    // Rebuild in one pass: replaced lines in place, new keys after the last key line of their
    // section (after the header when it has none), new sections at the end.
    struct Edit {
        std::size_t at;
        std::size_t end; // replaced bytes end at `end`; inserts replace nothing (end == at)
        const std::string* line;
        const std::vector<Insert>* lines;
    };
    std::vector<Edit> edits;
    edits.reserve(replaced.size() + inserted.size());
    for (const auto& [at, replacement] : replaced)
        edits.push_back(Edit{at, replacement.first, &replacement.second, nullptr});
    for (const auto& [index, lines] : inserted) {
        const auto& section = sections_[index];
        const auto at = section.keys.empty() ? section.headerNext : section.keys.back().next;
        edits.push_back(Edit{at, at, nullptr, &lines});
    }
    // At one position a replaced line comes before the keys inserted right after it.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return a.at != b.at ? a.at < b.at : (a.line != nullptr) > (b.line != nullptr);
    });
    std::string out;
    out.reserve(content_.size() + writes.size() * 32);
    std::size_t cursor = 0;
    const auto breakLastLine = [&] {
        if (!out.empty() && out.back() != '\n') out.append("\r\n"); // the old last line had none
    };
    for (const auto& edit : edits) {
        out.append(content_, cursor, edit.at - cursor);
        cursor = edit.end;
        if (edit.line) {
            out.append(*edit.line);
        } else {
            breakLastLine();
            for (const auto& insert : *edit.lines) out.append(insert.line);
        }
    }
    out.append(content_, cursor, std::string::npos);
    for (const auto& section : appended) {
        breakLastLine();
        out.append("[").append(section.name).append("]\r\n");
        for (const auto& insert : section.keys) out.append(insert.line);
    }
    content_ = std::move(out);
    Parse();
    return true;
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
}

namespace {

std::string ErrnoText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

mode_t CurrentUmask() {
    // Read without changing it: umask(2) would race with other threads creating files.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtol(line.c_str() + 6, nullptr, 8));
    return 022;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

bool IniFile::UpdateFile(std::string* error) {
    const auto fail = [&](const std::string& reason) {
        if (error) *error = fileName_ + ": " + reason;
        return false;
    };
    if (fileName_.empty()) return fail("no file name");
    if (!unwritableReason_.empty()) return fail(unwritableReason_ + "; not overwritten");

    std::string bytes;
    if (encoding_ == Encoding::Bytes) {
        bytes = content_;
    } else if (!Utf8ToUtf16(content_, encoding_ == Encoding::Utf16BE, bytes)) {
        return fail("a value is not valid UTF-8 and cannot be stored in this UTF-16 file");
    }

    // Replace the file a symbolic link points to, not the link.
    std::string target = fileName_;
    struct stat linkStat {};
    if (::lstat(target.c_str(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(target.c_str(), resolved)) return fail(ErrnoText("cannot follow the link"));
        target = resolved;
    }
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return fail(ErrnoText("cannot examine the file"));
    if (exists && !S_ISREG(st.st_mode)) return fail("is not a regular file");
    // Renaming would replace a read-only file; it stays read-only for us as for any editor.
    if (exists && ::access(target.c_str(), W_OK) != 0) return fail(ErrnoText("is not writable"));

    const auto slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = folder;
    temp.append(".").append(name).append(".XXXXXX");
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail(ErrnoText("cannot create a temporary file in its folder"));
    const auto abandon = [&](const std::string& reason) {
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(reason);
    };
    if (!WriteAll(fd, bytes)) return abandon(ErrnoText("cannot write"));
    const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (::fchmod(fd, mode) != 0) return abandon(ErrnoText("cannot set the permissions"));
    if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()))
        (void)!::fchown(fd, st.st_uid, st.st_gid); // only possible with privileges; best effort
    if (::fsync(fd) != 0) return abandon(ErrnoText("cannot sync"));
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        return fail(ErrnoText("cannot write"));
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const auto reason = ErrnoText("cannot replace the file");
        ::unlink(temp.c_str());
        return fail(reason);
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace imagesaver
