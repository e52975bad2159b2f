# The ball is drawn from a formula by tools/make_ball_sprite.cpp; ball_sprite.png beside the
# bytes is a scaled-up preview to look at.
add_custom_command(
    OUTPUT ${asset_dir}/ball_sprite.bin ${asset_dir}/ball_sprite.png
    COMMAND make_ball_sprite ${asset_dir}/ball_sprite.bin ${asset_dir}/ball_sprite.png
    DEPENDS make_ball_sprite
    COMMENT "Drawing the ball sprite")
embed_asset(ball_sprite 576 ${asset_dir}/ball_sprite.bin)
