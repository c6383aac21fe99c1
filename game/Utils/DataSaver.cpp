#include "game/Utils/DataSaver.h"

#include "engine/platform/Paths.h"

namespace Utils {

std::filesystem::path DataSaver::PathOf(std::string_view typeName) {
    return engine::Paths::PersistentDataPath() / (std::string(typeName) + ".banana");
}

const ClientSettings* DataSaver::Settings(std::string& error) {
    const ClientSettings* settings = ClientSettings::Current();
    if (!settings) {
        error = "the client settings could not be loaded";
    }
    return settings;
}

} // namespace Utils
