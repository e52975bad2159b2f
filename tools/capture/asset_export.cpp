/*
 * Pairs each compiled-in array with its file name and size; entries point at the arrays, and
 * capture's checks and export both walk this list.
 */
#include "tools/capture/asset_export.h"

#include "assets/assets.h"

std::vector<ExportedAsset> exported_assets() {
    return {
        {"music_module.hsc", compiled_music_module, music_module_bytes},
        {"font.bin", font, font_bytes},
        {"ball_sprite.bin", ball_sprite, ball_sprite_bytes},
        {"scroll_text.bin", scroll_text, scroll_text_bytes},
        {"background_picture.bin", background_picture, background_picture_bytes},
    };
}
