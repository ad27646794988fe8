#pragma once

// A saver in a temporary folder: its executable path, its settings file, and a registry
// stand-in that points the installation folder into the same temporary tree.

#include "TempFolder.h"
#include "settings/SettingsStore.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace imagesaver::testing {

class SaverFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        hadConfig_ = config != nullptr;
        if (hadConfig_) savedConfig_ = config;
        ::setenv("XDG_CONFIG_HOME", (temp_ / "config").c_str(), 1);
        installFolder_ = temp_.MakeFolder("install") + "/";
        exeFolder_ = temp_.MakeFolder("saver") + "/";
        SetRegistry("[Software\\Orlenco\\TavelPro]\n@=" + temp_ / "install" + "\n");
    }
    void TearDown() override {
        if (hadConfig_)
            ::setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        Settings = TSettings{};
        SettingsFile = IniFile{};
    }

    void SetRegistry(const std::string& text) { temp_.Write("config/orlenco/registry.ini", text); }

    // Writes the settings file of the saver "Demo", opens and reads it.
    void Load(const std::string& text) {
        temp_.Write("saver/Demo.002", text);
        OpenSettingsFile(exeFolder_ + "Demo.scr");
        ReadSettings();
    }
    std::string SettingsPath() const { return exeFolder_ + "Demo.002"; }

    TempFolder temp_;
    std::string installFolder_;
    std::string exeFolder_;

private:
    bool hadConfig_ = false;
    std::string savedConfig_;
};

} // namespace imagesaver::testing
