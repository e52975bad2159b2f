// Keys and the mouse: a key for the PC through the shared key table, the page's own keys, the
// double click for full screen.

// The event's code and key, where the WebAssembly's key functions read them.
function write_key_event(code, key) {
    const text_bytes = intro._web_key_text_bytes();
    intro.stringToUTF8(code, intro._web_key_event_code(), text_bytes);
    intro.stringToUTF8(key, intro._web_key_event_key(), text_bytes);
}

// A key for the PC goes through the shared key table (platform/web/dom_keys.cpp); the touch
// controls send the very same codes. Returns true when the PC took it.
function send_key(code, key, ctrl) {
    if (state !== 'running' || !intro || !intro._web_key_down) return false;
    write_key_event(code, key);
    const result = intro._web_key_down(ctrl ? 1 : 0);
    if (result < 0) return false;
    if (result >> 16) {
        hook.keyLog.push({frame: intro._web_frames_presented(), ascii: (result >> 8) & 255, scan: result & 255});
    }
    set_paused(false);  // a key for the show ends a pause, and then does what it does
    return true;
}

// The page's own keys are the desktop's, from the launcher's one key table
// (platform/launcher_keys.cpp): a letter shortcut is the key that types the letter in the
// user's layout (the event's key), the others go by their place (its code). What each does
// here, by the command's name; the break (Ctrl-C) goes to the PC as a key. None reaches the
// show.
const page_commands = {
    full_screen: toggle_full_screen,
    pause: () => set_paused(!paused),
    mute: toggle_music,
    volume_up: () => change_music_level(1),
    volume_down: () => change_music_level(-1),
    screenshot: save_frame,
    scan_lines: toggle_scaling,
    sound_mode: toggle_sound,
    calm: toggle_calm,
};
// The page's own key an event is, {run, repeats}, or null: a held key does it once, unless it
// repeats.
function page_key(event) {
    if (!intro || !intro._web_launcher_command) return null;
    write_key_event(event.code, event.key);
    const found = intro._web_launcher_command(event.ctrlKey ? 1 : 0, event.altKey ? 1 : 0);
    if (found < 0) return null;
    const run = page_commands[intro.UTF8ToString(intro._web_launcher_command_name(found))];
    return run ? {run, repeats: (found & 256) !== 0} : null;
}

// A double click toggles full screen; on a touch screen the control does, and two quick
// taps stay two taps. The second click does it, not dblclick: Firefox lets only the
// click itself ask for full screen.
screen_box.addEventListener('click', (event) => {
    if (event.detail === 2 && !touched && !touch_controls.contains(event.target)) toggle_full_screen();
});

document.addEventListener('keydown', (event) => {
    // F1 is the intro's, never the browser's help, whatever the page shows.
    if (event.code === 'F1') event.preventDefault();
    if (state === 'waiting') {
        if (!key_starts_the_show(event)) return;
        event.preventDefault();
        start();
        return;
    }
    if (state !== 'running') return;
    const own = page_key(event);
    if (own) {
        event.preventDefault();
        if (!event.repeat || own.repeats) own.run();
        return;
    }
    if (event.altKey || event.metaKey) return;
    if (send_key(event.code, event.key, event.ctrlKey)) event.preventDefault();
});
