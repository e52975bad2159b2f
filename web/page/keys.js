// Keys and the mouse: a key for the PC through the shared key table, the page's own keys, the
// double click for full screen.

// A key for the PC goes through the shared key table (platform/web/dom_keys.cpp); the touch
// controls send the very same codes. Returns true when the PC took it.
function send_key(code, key, ctrl) {
    if (state !== 'running' || !intro || !intro._web_key_down) return false;
    const text_bytes = intro._web_key_text_bytes();
    intro.stringToUTF8(code, intro._web_key_event_code(), text_bytes);
    intro.stringToUTF8(key, intro._web_key_event_key(), text_bytes);
    const result = intro._web_key_down(ctrl ? 1 : 0);
    if (result < 0) return false;
    if (result >> 16) {
        hook.keyLog.push({frame: intro._web_frames_presented(), ascii: (result >> 8) & 255, scan: result & 255});
    }
    set_paused(false);  // a key for the show ends a pause, and then does what it does
    return true;
}

// The page's own keys, as the desktop has them; none reaches the show. Each is a test of
// the keydown and what it does; a held key does it once, unless it repeats.
const page_keys = [
    {is: (e) => e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter'), run: toggle_full_screen},
    {is: (e) => e.code === 'Pause' && !e.ctrlKey, run: () => set_paused(!paused)},
    {is: (e) => (e.ctrlKey && e.code === 'KeyM') || e.code === 'AudioVolumeMute', run: toggle_music},
    {is: (e) => (e.ctrlKey && e.code === 'ArrowUp') || e.code === 'AudioVolumeUp',
     run: () => change_music_level(1), repeats: true},
    {is: (e) => (e.ctrlKey && e.code === 'ArrowDown') || e.code === 'AudioVolumeDown',
     run: () => change_music_level(-1), repeats: true},
    {is: (e) => (e.ctrlKey && e.code === 'KeyS') || e.code === 'PrintScreen', run: save_frame},
    {is: (e) => e.ctrlKey && e.code === 'KeyL', run: toggle_scaling},
    {is: (e) => e.ctrlKey && e.code === 'KeyA', run: toggle_sound},
];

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
        // Escape and the modifiers give the page no right to start audio; Tab and Enter
        // on a link move through the page.
        if (navigator.userActivation && !navigator.userActivation.isActive) return;
        if (event.code === 'Tab' || on_a_link(event)) return;
        event.preventDefault();
        start();
        return;
    }
    if (state !== 'running') return;
    const page_key = page_keys.find((candidate) => candidate.is(event));
    if (page_key) {
        event.preventDefault();
        if (!event.repeat || page_key.repeats) page_key.run();
        return;
    }
    if (event.altKey || event.metaKey) return;
    if (send_key(event.code, event.key, event.ctrlKey)) event.preventDefault();
});
