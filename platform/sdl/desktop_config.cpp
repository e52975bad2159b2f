/*
 * Merges the launch options, the environment and the remembered window into one configuration. For
 * scaling and sound an option wins over the environment, which wins over the remembered value, and
 * what this run uses is kept apart from what is remembered afterwards. A false return leaves the
 * configuration partly filled.
 */
#include "platform/sdl/desktop_config.h"

#include <cstdlib>

#include "base/program_info.h"
#include "platform/sdl/system_folders.h"

namespace sdl {

bool make_desktop_config(const LaunchOptions& options, DesktopConfig& config, std::string& error) {
    config = DesktopConfig{};
    if (!apply_display_environment(config.display, error)) return false;
    if (options.scaling) config.display.scaling = *options.scaling;
    if (options.renderer) config.display.renderer = *options.renderer;

    const char* xdg_config_home = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    config.config_folder = user_settings_folder(xdg_config_home, home);
    config.home = home ? home : "";
    config.remembered_window_path = remembered_window_path(xdg_config_home, home, program_name);
    const RememberedFile file = load_remembered_window(config.remembered_window_path, program_name);
    config.remembered = file.window;
    // The scaling the window last showed, unless one is asked for.
    const std::optional<Scaling> remembered_scaling =
        config.remembered ? config.remembered->scaling : std::nullopt;
    const bool scaling_from_environment = !options.scaling && std::getenv("INTRO_SCALING");
    if (!options.scaling && !scaling_from_environment && remembered_scaling) {
        config.display.scaling = *remembered_scaling;
    }
    // With vga remembered and INTRO_SCALING asking for nearest, this run shows nearest and vga
    // stays remembered; with --scaling given too, the option's scaling is shown and remembered.
    config.scaling_to_remember =
        scaling_from_environment ? remembered_scaling : config.display.scaling;
    config.remembered_file = file;
    config.window_size = options.window_size;
    // Asking for a size sets aside a remembered full screen, but not --fullscreen.
    config.full_screen = options.full_screen || (!options.window_size && config.remembered &&
                                                 config.remembered->full_screen);
    const char* sound = std::getenv("INTRO_SOUND");
    if (options.sound) {
        config.sound = *options.sound;
    } else if (sound) {
        // Reached only without --sound, so a bad INTRO_SOUND beside that option goes unreported.
        if (!parse_sound_mode(sound, config.sound)) {
            error = std::string("INTRO_SOUND is \"") + sound + "\", not one of chip, card";
            return false;
        }
    } else if (config.remembered && config.remembered->sound) {
        config.sound = *config.remembered->sound;
    }
    const std::optional<SoundMode> remembered_sound =
        config.remembered ? config.remembered->sound : std::nullopt;
    const bool sound_from_environment = !options.sound && sound;
    // With no sound named anywhere, the default is what gets remembered.
    config.sound_to_remember =
        sound_from_environment ? remembered_sound : std::optional<SoundMode>(config.sound);
    config.no_sound = options.no_sound;
    const std::optional<bool> remembered_calm =
        config.remembered ? config.remembered->calm : std::nullopt;
    config.calm = options.calm || remembered_calm.value_or(false);
    // Unlike the sound, calm stays unset when neither the option nor the file gave it, though this
    // run then has it off.
    config.calm_to_remember = options.calm ? std::optional<bool>(true) : remembered_calm;
    config.message_box = options.message_box;
    return true;
}

}  // namespace sdl
