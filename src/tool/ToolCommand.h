#pragma once

// Each command of imagesaver-tool lives in its own file and registers itself here, so commands
// are added without touching main.cpp.

#include <CLI/CLI.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace imagesaver::tool {

// A failure the tool reports on stderr with exit status 1.
struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Adds a sub-command to the parser; the returned function runs it once parsed.
using CommandFactory = std::function<void(CLI::App& app)>;

struct CommandRegistration {
    CommandRegistration(int order, CommandFactory factory);
};

std::vector<std::pair<int, CommandFactory>>& Commands();

} // namespace imagesaver::tool
