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
// - Lines end at CR LF, LF or CR alike (platform/IniText.h, the reader under these rules).
// - A UTF-8 byte-order mark is skipped for reading (so it cannot hide the first section) and
//   kept on writing. A UTF-16 file (marked by its byte-order mark) is read as UTF-8 text and
//   written back in its own encoding.
// - A file that cannot be read reads as empty; a file above kMaxSettingsFileBytes is read up to
//   that size. Neither is ever overwritten: writing back what was read would lose the rest.
// Writing rules:
// - A key written with the value it already has keeps its line exactly as it is.
// - An existing key written with a new value keeps its line, its position, its indentation, its
//   spelling and its line break; the line becomes name "=" value.
// - A new key goes right after the last key line of its section (after the header when it has
//   none); a new section is appended at the end of the file. New lines end with the file's own
//   line break, the one its first line ends with (CR LF for a new file); except that lines
//   inserted right before an LF take the break of the line before them, so that a CR of ours
//   never joins that LF into one break.
// - Every other byte is preserved. A value that would not read back as written (blanks at its
//   ends, or an outer pair of quotes) is written inside double quotes.

#include "settings/IniFile.h"

#include "platform/FileSystem.h"
#include "platform/IniText.h"
#include "platform/Limits.h"
#include "platform/TextUtilities.h"
#include "settings/IntegerText.h"

#include <algorithm>

namespace imagesaver {

namespace {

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
    auto file = ReadRegularFile(fileName_, static_cast<std::size_t>(kMaxSettingsFileBytes));
    if (!file.Outcome && !file.Missing) unwritableReason_ = file.Outcome.Reason();
    if (file.Truncated)
        unwritableReason_ = "is larger than the size limit of a settings file (" +
                            std::to_string(kMaxSettingsFileBytes >> 20) + " MiB)";
    SetContent(std::move(file.Bytes));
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
        content_ = Utf16ToUtf8(std::string_view(bytes).substr(2), be, &lossless);
        encoding_ = be ? Encoding::Utf16BE : Encoding::Utf16LE;
        if (!lossless && unwritableReason_.empty())
            unwritableReason_ = "is UTF-16 text with invalid characters, which would be lost";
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
    IniLines lines(text);
    IniLine line;
    while (lines.Next(line)) {
        if (line.Type == IniLine::Kind::Section) {
            std::string name(text.substr(line.NameBegin, line.NameEnd - line.NameBegin));
            auto lower = AsciiLowerCase(name);
            if (sectionIndex_.count(lower)) {
                current = nullptr;
                continue;
            }
            sectionIndex_.emplace(std::move(lower), sections_.size());
            sections_.push_back(Section{std::move(name), line.Next, line.End, {}, {}});
            if (sections_.size() > 0xffffffffu) break; // indexes are 32-bit; far past any limit
            current = &sections_.back();
            continue;
        }
        if (!current || line.Type != IniLine::Kind::Entry || line.NameBegin == line.NameEnd)
            continue;
        std::size_t valueBegin = line.ValueBegin, valueEnd = line.ValueEnd;
        if (valueEnd - valueBegin >= 2 && (text[valueBegin] == '"' || text[valueBegin] == '\'') &&
            text[valueEnd - 1] == text[valueBegin]) {
            ++valueBegin;
            --valueEnd;
        }
        current->keys.push_back(KeyLine{line.Begin, line.NameBegin, line.NameEnd, valueBegin,
                                        valueEnd, line.End, line.Next});
    }
    // Sorted (hash, index) pairs find a key in O(log n) without a string per key; equal hashes
    // stay in file order, so the first of duplicates is met first.
    for (auto& section : sections_) {
        section.byHash.reserve(section.keys.size());
        for (std::uint32_t i = 0; i < section.keys.size(); ++i) {
            const auto& key = section.keys[i];
            section.byHash.emplace_back(
                NameHash(text.substr(key.nameBegin, key.nameEnd - key.nameBegin)), i);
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
    struct Replacement {
        std::size_t end; // of the replaced bytes
        std::string line;
        std::string value;
    };
    std::unordered_map<std::size_t, Replacement> replaced;         // line start → replacement
    std::unordered_map<std::size_t, std::vector<Insert>> inserted; // section index → lines
    std::vector<NewSection> appended;
    const auto findInsert = [](std::vector<Insert>& list, std::string_view key) -> Insert* {
        for (auto& insert : list)
            if (SameText(insert.key, key)) return &insert;
        return nullptr;
    };
    const auto lineBreak = LineBreakText(FileLineBreak(content_));
    for (const auto& w : writes) {
        const auto encoded = EncodeValue(w.value);
        if (const auto* line = FindKey(w.section, w.key)) {
            // A key written with the value it holds (as read, or as an earlier write of the
            // batch left it) keeps its line byte for byte, even a value longer than is read,
            // which rewriting would cut.
            const auto earlier = replaced.find(line->lineBegin);
            if (earlier != replaced.end() ? earlier->second.value == w.value
                                          : ValueOf(*line) == w.value)
                continue;
            std::string text = content_.substr(line->lineBegin, line->nameEnd - line->lineBegin);
            text.append("=").append(encoded);
            if (line->next > line->lineEnd)
                text.append(content_, line->lineEnd, line->next - line->lineEnd);
            else
                text.append(lineBreak);
            replaced[line->lineBegin] = Replacement{line->next, std::move(text), w.value};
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
        insert->line.append("=").append(encoded).append(lineBreak);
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
        edits.push_back(Edit{at, replacement.end, &replacement.line, nullptr});
    for (auto& [index, lines] : inserted) {
        const auto& section = sections_[index];
        const auto at = section.keys.empty() ? section.headerNext : section.keys.back().next;
        edits.push_back(Edit{at, at, nullptr, &lines});
        // A CR of ours before an LF of the file would make one line break of the two.
        if (lineBreak == "\r" && at < content_.size() && content_[at] == '\n') {
            const auto before =
                section.keys.empty() ? section.headerEnd : section.keys.back().lineEnd;
            for (auto& insert : lines) {
                insert.line.pop_back();
                insert.line.append(content_, before, at - before);
            }
        }
    }
    // At one position a replaced line comes before the keys inserted right after it.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return a.at != b.at ? a.at < b.at : (a.line != nullptr) > (b.line != nullptr);
    });
    std::string out;
    out.reserve(content_.size() + writes.size() * 32);
    std::size_t cursor = 0;
    const auto breakLastLine = [&] {
        // The old last line had none.
        if (!out.empty() && out.back() != '\n' && out.back() != '\r') out.append(lineBreak);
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
        out.append("[").append(section.name).append("]").append(lineBreak);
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

bool IniFile::UpdateFile(std::string* error) {
    const auto fail = [&](const std::string& reason) {
        if (error) *error = fileName_ + ": " + reason;
        return false;
    };
    if (fileName_.empty()) return fail("no file name");
    if (!unwritableReason_.empty())
        return fail(unwritableReason_ + "; it was not overwritten, so nothing in it is lost");

    std::string bytes;
    if (encoding_ == Encoding::Bytes) {
        bytes = content_;
    } else {
        const bool bigEndian = encoding_ == Encoding::Utf16BE;
        const auto wide = Utf8ToUtf16(content_, bigEndian);
        if (!wide)
            return fail("a value is not valid UTF-8 and cannot be stored in this UTF-16 file; "
                        "save the file as UTF-8 text with an editor, or give the value in UTF-8");
        bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        bytes.append(*wide);
    }
    const auto status = ReplaceFileContent(fileName_, bytes);
    return status ? true : fail(status.Reason());
}

} // namespace imagesaver
