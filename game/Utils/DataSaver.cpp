/*
 * Builds record file paths and hands out the client settings, turning a null pointer into a
 * failure that the read and write templates return.
 */
#include "game/Utils/DataSaver.h"

#include "engine/platform/Paths.h"

namespace Utils {

std::filesystem::path DataSaver::PathOf(std::string_view typeName) {
    return engine::Paths::PersistentDataPath() / (std::string(typeName) + ".banana");
}

base::Result<const ClientSettings*> DataSaver::Settings() {
    if (const ClientSettings* settings = ClientSettings::Current()) {
        return settings;
    }
    return base::Failed("the client settings could not be loaded");
}

} // namespace Utils
