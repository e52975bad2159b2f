zero_asset(background_picture 64000)
