/*
 * Registers the "effects" subcommand, which prints each effect number from 1 to kEffectCount with
 * its name, separated by a tab, one per line.
 */
#include <cstdio>

#include "effects/Effect.h"
#include "tool/ToolCommand.h"

namespace imagesaver::tool {
void AddEffectsCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("effects", "list the transition effects: number, tab, name");
    cmd->callback([] {
        for (int n = 1; n <= kEffectCount; ++n) std::printf("%d\t%s\n", n, Effects(n).Name);
    });
}

} // namespace imagesaver::tool
