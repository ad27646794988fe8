// imagesaver-tool: the command line for authors and for diagnosing a saver. It never goes
// through the saver's own command-line rules.

#include <algorithm>
#include <cstdio>
#include <exception>

#include "tool/ToolCommand.h"

namespace imagesaver::tool {

std::vector<std::pair<int, CommandFactory>>& Commands() {
    static std::vector<std::pair<int, CommandFactory>> commands;
    return commands;
}

CommandRegistration::CommandRegistration(int order, CommandFactory factory) {
    Commands().emplace_back(order, std::move(factory));
}

} // namespace imagesaver::tool

int main(int argc, char** argv) {
    using namespace imagesaver::tool;
    CLI::App app{"imagesaver-tool: inspect a saver's settings, effects and pictures"};
    app.require_subcommand(1);
    auto& commands = Commands();
    std::stable_sort(commands.begin(), commands.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [order, factory] : commands) factory(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 1;
    } catch (const ToolError& e) {
        std::fprintf(stderr, "imagesaver-tool: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "imagesaver-tool: %s\n", e.what());
        return 1;
    }
    return 0;
}
