zero_asset(scroll_text 1104)
