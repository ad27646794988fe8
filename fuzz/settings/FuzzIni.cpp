// The profile reader over arbitrary bytes: every section and key is read, then a write must
// read back exactly and leave every other value as it was.

#include "platform/TextUtilities.h"
#include "settings/IniFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
void Check(bool condition) {
    if (!condition) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using imagesaver::IniFile;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto file = IniFile::FromContent("fuzz.002", bytes);
    std::string lastSection;
    for (const auto& section : file.ReadSections()) {
        lastSection = section;
        for (const auto& key : file.ReadSection(section)) {
            (void)file.ReadString(section, key, "");
            (void)file.ReadInteger(section, key, 0);
        }
    }
    // A key written with the value it reads keeps every byte of the file.
    for (const auto& section : file.ReadSections()) {
        const auto keys = file.ReadSection(section);
        if (keys.empty()) continue;
        auto copy = file;
        if (copy.WriteString(section, keys.front(), file.ReadString(section, keys.front(), "")))
            Check(copy.Content() == file.Content());
        break;
    }
    for (const char* section : {"Set", lastSection.c_str()}) {
        auto copy = file;
        if (copy.WriteString(section, "FuzzKey", " written value ")) {
            Check(copy.ReadString(section, "FuzzKey", "") == " written value ");
            const auto reread = IniFile::FromContent("fuzz.002", copy.Content());
            Check(reread.ReadString(section, "FuzzKey", "") == " written value ");
            // Other sections read as before.
            for (const auto& other : file.ReadSections()) {
                if (imagesaver::SameText(other, section)) continue;
                Check(reread.ReadSection(other) == file.ReadSection(other));
            }
        }
    }
    // A batch equals the same writes made one by one.
    const std::vector<imagesaver::IniWrite> writes = {
        {"Set", "ImageSize", "2"},
        {lastSection.empty() ? "X" : lastSection, "New", "'q'"},
        {"Caption", "X", " 1 "},
        {"set", "imagesize", "3"}};
    auto batch = file;
    auto single = file;
    const bool batched = batch.WriteValues(writes);
    bool singled = true;
    for (const auto& w : writes) singled = single.WriteString(w.section, w.key, w.value) && singled;
    if (batched) Check(singled && batch.Content() == single.Content());
    return 0;
}
