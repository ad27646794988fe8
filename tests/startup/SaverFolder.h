#pragma once

// A temporary saver folder for tests: settings file, pictures and a registry stand-in of its
// own (XDG_CONFIG_HOME points into it while the fixture lives).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace imagesaver::test_support {

class SaverFolder {
public:
    SaverFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "saver-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfig_ = old, hadConfig_ = true;
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    }
    SaverFolder(const SaverFolder&) = delete;
    SaverFolder& operator=(const SaverFolder&) = delete;
    ~SaverFolder() {
        if (hadConfig_)
            ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    const std::filesystem::path& Root() const { return root_; }
    std::string Path(const std::string& relative) const { return (root_ / relative).string(); }

    // Writes a file (folders made as needed) and gives its full path.
    std::string Write(const std::string& relative, const std::string& content = "x") const {
        const auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    // The builder's installation folder for a saver, in the registry stand-in.
    void SetInstallFolder(const std::string& saverBaseName, const std::string& folder) const {
        Write("config/orlenco/registry.ini",
              "[Software\\Orlenco\\" + saverBaseName + "]\n@=" + folder + "\n");
    }

private:
    std::filesystem::path root_;
    std::string oldConfig_;
    bool hadConfig_ = false;
};

} // namespace imagesaver::test_support
