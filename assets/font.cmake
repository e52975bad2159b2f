zero_asset(font 40000)
