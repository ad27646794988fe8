/*
 * Locates the settings file beside the executable and the install folder, then moves values
 * between that file and the Settings record by walking the settings table. OpenSettingsFile must
 * run first: ReadSettings uses the InstallFolder it computes, and SaveSettings writes through the
 * SettingsFile it opens. Reading converts each key according to its FieldKind. Saving writes the
 * fields that have a WriteOrder, in that order, into a copy of the file; the copy becomes
 * SettingsFile only after the file on disk has been replaced.
 */
#include "settings/SettingsStore.h"

#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "platform/TextUtilities.h"
#include "settings/IntegerText.h"
#include "settings/SettingsTable.h"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace imagesaver {

std::string SettingsFileName;
IniFile SettingsFile;

namespace {

constexpr const char* kInstallFallbackPro = "/usr/share/mirvale/Screensaver Pro/";
constexpr const char* kInstallFallback = "/usr/share/mirvale/Screensaver/";

std::string FindInstallFolder(const std::string& baseName) {
    std::string folder;
    // The first key that opens decides, even when its default value is empty.
    const std::string keys[] = {"Software\\Orlenco\\" + baseName, "Software\\Orlenco\\TavelPro"};
    for (const auto& path : keys) {
        if (const auto key = RegistryKey::Open(path)) {
            folder = WithTrailingSeparator(key->ReadString("").value_or(""));
            break;
        }
    }
    // A folder shorter than three characters, such as one from an empty value, counts as unset.
    // The first fallback folder is then used when it exists, else the second.
    if (folder.size() < 3)
        folder = DirectoryExists(kInstallFallbackPro) ? kInstallFallbackPro : kInstallFallback;
    return folder;
}

// A missing default gives 0, and so does one that does not parse; "$FF" gives 255.
int DefaultInteger(const SettingsField& field) {
    return field.Default ? ParseIntegerDef(field.Default, 0) : 0;
}

} // namespace

void OpenSettingsFile(const std::string& executablePath) {
    Settings.PictureList.clear();
    Settings.MusicList.clear();
    Settings.ExeFolder = ExeFolder(executablePath);
    // A "~" marks a short 8.3 name on the system the file format comes from; the display name
    // is the file name itself here, so both branches meet.
    const auto exeName = FileNamePart(executablePath);
    Settings.SaverBaseName = FileBaseName(
        exeName.find('~') != std::string::npos ? ShellDisplayName(executablePath) : executablePath);
    SettingsFileName = Settings.ExeFolder + Settings.SaverBaseName + ".002";
    // Needs SaverBaseName, which names the first registry key tried.
    Settings.InstallFolder = FindInstallFolder(Settings.SaverBaseName);
    Settings.TempPictureBase = Settings.ExeFolder + "tempimagefile";
    SettingsFile = IniFile(SettingsFileName);
}

void ReadSettings() {
    const IniFile& file = SettingsFile;
    TSettings& s = Settings;
    for (const auto& field : SettingsFields()) {
        // Fields with no section, the media lists and the derived paths, are not read here.
        if (!field.Section) continue;
        switch (field.Kind) {
        case FieldKind::String: {
            auto& member = s.*std::get<std::string TSettings::*>(field.Member);
            const std::string fallback =
                field.Default ? field.Default : s.InstallFolder + "background/";
            member = file.ReadString(field.Section, field.Key, fallback);
            break;
        }
        case FieldKind::FileName: {
            auto& member = s.*std::get<std::string TSettings::*>(field.Member);
            member = file.ReadString(field.Section, field.Key, field.Default);
            // An empty value stays empty; "a.jpg" becomes InstallFolder + "a.jpg".
            if (!member.empty() && !IsAbsolutePath(member)) member = s.InstallFolder + member;
            break;
        }
        case FieldKind::Integer:
        case FieldKind::Colour:
            // std::get throws if the table pairs a kind with a member of another type, so each
            // Kind must match the type of its Member.
            s.*std::get<int TSettings::*>(field.Member) =
                file.ReadInteger(field.Section, field.Key, DefaultInteger(field));
            break;
        case FieldKind::Byte:
            s.*std::get<std::uint8_t TSettings::*>(field.Member) = static_cast<std::uint8_t>(
                file.ReadInteger(field.Section, field.Key, DefaultInteger(field)) & 0xff);
            break;
        case FieldKind::Position: {
            const int value = file.ReadInteger(field.Section, field.Key, DefaultInteger(field));
            s.*std::get<std::uint8_t TSettings::*>(field.Member) =
                static_cast<std::uint8_t>(value >= 1 && value <= 5 ? value : 0);
            break;
        }
        case FieldKind::Boolean:
            s.*std::get<bool TSettings::*>(field.Member) =
                file.ReadBool(field.Section, field.Key, DefaultInteger(field) != 0);
            break;
        case FieldKind::Effects:
            s.*std::get<TEffectSet TSettings::*>(field.Member) =
                ParseEffectList(file.ReadString(field.Section, field.Key, field.Default));
            break;
        case FieldKind::List:
        case FieldKind::Derived: break;
        }
    }
    UseMediaPlayerForMp3 = s.MediaPlayerMp3;
}

namespace {

// The text a field is written as: Booleans "1" or "0", integers in signed decimal, strings
// verbatim.
std::string FieldText(const TSettings& s, const SettingsField& field) {
    return std::visit(
        [&](auto member) -> std::string {
            using Value = std::remove_cvref_t<decltype(s.*member)>;
            const auto& value = s.*member;
            if constexpr (std::is_same_v<Value, std::string>) {
                return value;
            } else if constexpr (std::is_same_v<Value, bool>) {
                return value ? "1" : "0";
            } else if constexpr (std::is_same_v<Value, int> ||
                                 std::is_same_v<Value, std::uint8_t>) {
                return std::to_string(static_cast<int>(value));
            } else {
                return {}; // effect sets and lists are never written back
            }
        },
        field.Member);
}

} // namespace

bool SaveSettings(std::string* error) {
    std::vector<const SettingsField*> written;
    for (const auto& field : SettingsFields())
        if (field.WriteOrder > 0) written.push_back(&field);
    // Sorting by WriteOrder puts the keys into the file in a fixed order, whatever the table's
    // order.
    std::sort(written.begin(), written.end(),
              [](const auto* a, const auto* b) { return a->WriteOrder < b->WriteOrder; });
    std::vector<IniWrite> writes;
    writes.reserve(written.size());
    for (const auto* field : written)
        writes.push_back(IniWrite{field->Section, field->Key, FieldText(Settings, *field)});

    // All or nothing: the writes go to a copy, which replaces SettingsFile only once the file
    // on disk has been replaced.
    IniFile copy = SettingsFile;
    std::size_t refused = 0;
    // On refusal, refused holds the index in writes of the rejected value, and that entry names
    // the key in the message.
    if (!copy.WriteValues(writes, &refused)) {
        // Section and key names are fixed, so only a value with a line break is refused.
        if (error) {
            const auto& w = writes[refused];
            *error = SettingsFileName + ": the value of " + w.key + " (section [" + w.section +
                     "]) holds a line break, which a settings file cannot store; change it to "
                     "one line and save again";
        }
        return false;
    }
    // A failed disk update returns without touching SettingsFile, so memory and disk still agree.
    if (!copy.UpdateFile(error)) return false;
    SettingsFile = std::move(copy);
    return true;
}

} // namespace imagesaver
