zero_asset(ball_sprite 576)
