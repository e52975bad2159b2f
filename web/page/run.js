// A run of the intro: what the intro's module asks of the page (platform/web/web_pc.js), the
// hold of a hidden or paused page, the start and the end.

const page_hooks = {
    showMode(mode, width, height) {
        const graphics = mode === 0x13;
        if (!graphics && document.fullscreenElement) document.exitFullscreen();
        screen_box.hidden = !graphics;
        text_screen.hidden = graphics;
        cancelAnimationFrame(animation);
        newest_frame = null;
        if (graphics) {
            hook.mode13hMs = performance.now();
            intro._web_set_calm(calm ? 1 : 0);  // from the first frame on
            set_scan_line_rows({soft: intro._web_scan_line_soft_rows(), full: intro._web_scan_line_full_rows()});
            frame_width = width;
            frame_height = height;
            if (touched) show_touch_controls();  // the tap that started it was a touch
            place_canvas();
            fit_canvas();
            presenter.clear();
            animation = requestAnimationFrame(draw_newest_frame);
        } else {
            touch_controls.classList.remove('shown');
        }
    },
    frameReady(indices, palette, number, calm_picture) {
        newest_frame = {indices, palette, calm: calm_picture};
        newest_frame_number = number;
        // The first frame goes on the canvas at once; the display refreshes take the rest.
        if (drawn_frame_number < 0 && hook.firstFrameMs === null) draw_frame();
    },
    audioReady: () => intro !== null && intro.detected,
    musicStart(module_bytes) {
        if (audio) audio.node.port.postMessage({start: module_bytes}, [module_bytes.buffer]);
    },
    musicStop() {
        if (audio) audio.node.port.postMessage({stop: true});
        close_audio();
    },
    // After each frame: on a hidden page the show stands still (the music stopped when
    // the page was hidden) until the page is shown again; go_on is called then.
    pageHidden: () => halted(),
    holdUntilShown(go_on) {
        page_hooks.showSleeps();
        hook.heldAtFrame = newest_frame_number;
        held_show = go_on;
        if (!halted()) go_on_after_hold();
    },
};

// The show's share of the main thread: from each time it takes the thread to the next time
// it gives it back.
let show_awake_since = null;
page_hooks.showSleeps = () => {
    if (show_awake_since !== null) hook.showBusyMs += performance.now() - show_awake_since;
    show_awake_since = null;
};
page_hooks.showWakes = () => {
    show_awake_since = performance.now();
};

function go_on_after_hold() {
    page_hooks.showWakes();
    set_music_paused(false);
    const go_on = held_show;
    held_show = null;
    hook.heldAtFrame = null;
    if (go_on) go_on();
}

// A hidden page halts show and music together, as Pause does: the browser would slow the
// show's timers while the audio thread played on. The music stops at once, the show on the
// frame it has just presented; both go on when the page is shown and not paused.
function halted() {
    return document.hidden || paused;
}
function halt_changed() {
    if (state !== 'running') return;
    if (halted()) {
        set_music_paused(true);
    } else if (held_show) {
        go_on_after_hold();
    } else {
        set_music_paused(false);  // halted and let go again between two frames
    }
}
document.addEventListener('visibilitychange', halt_changed);

function set_paused(pausing) {
    if (paused === pausing || (pausing && state !== 'running')) return;
    paused = pausing;
    show_state_in_title();
    touch_pause.textContent = paused ? 'Go on' : 'Pause';
    touch_pause.classList.toggle('on', paused);
    halt_changed();
}

// The page's title is the program's name, with what the page is doing in brackets after it.
const page_title = document.title;
function show_state_in_title() {
    const states = [paused ? 'paused' : '', scan_lines_note].filter((part) => part);
    document.title = states.length ? page_title + ' (' + states.join('; ') + ')' : page_title;
}

function finish() {
    page_hooks.showSleeps();
    set_paused(false);
    state = 'ended';
    scan_lines_note_changed();
    close_audio();
    held_show = null;
    hook.heldAtFrame = null;
    text_screen.hidden = false;
    screen_box.hidden = true;
    // Without a card the one line is all there is, as on the PC.
    if (intro && intro.detected) {
        run_again.hidden = false;
        run_again.focus();
    }
    offer_new_build();
}

// A fault inside the intro ends it as cleanly as the page can: the music stops, the text
// screen comes back with what the program printed and what went wrong.
function abort_run(what) {
    print_line('Stopped by a fault (' + what + ')');
    console.error('Stopped by a fault', what);
    if (document.fullscreenElement) document.exitFullscreen();
    cancelAnimationFrame(animation);
    finish();
}

async function start() {
    if (state !== 'waiting' && state !== 'ended') return;
    state = 'starting';
    hook.startedMs = performance.now();
    start_screen.hidden = true;
    text_screen.hidden = false;
    run_again.hidden = true;
    console_text.textContent = '';
    hook.keyLog.length = 0;
    hook.audioPeak = 0;
    hook.musicDigest = null;
    hook.musicPausedBlocks = 0;
    hook.musicPausedPeak = 0;
    hook.firstFrameMs = null;
    hook.drawnFrames = 0;
    hook.showBusyMs = 0;
    hook.drawBusyMs = 0;
    drawn_frame_number = -1;
    let create_intro;
    let module;
    let detected;
    try {
        detected = await open_audio();
        hook.audioOpenMs = performance.now();
        [create_intro, module] = await Promise.all([intro_loader, intro_wasm, music_wasm]);
    } catch (error) {
        load_failed(error);
        return;
    }
    if (state === 'failed') return;
    intro = {
        page: page_hooks,
        detected,
        instantiated: false,
        print: print_line,
        printErr: (line) => {
            print_line(line);
            console.warn(line);
        },
        instantiateWasm(imports, receive) {
            WebAssembly.instantiate(module, imports).then(
                (instance) => {
                    intro.instantiated = true;
                    receive(instance, module);
                },
                (error) => load_failed(new Error('intro.wasm: ' + error.message)));
            return {};
        },
        onExit: finish,
        onAbort: abort_run,
    };
    state = 'running';
    page_hooks.showWakes();
    create_intro(intro).catch((error) => {
        if (state === 'running') abort_run(error && error.message || error);
    });
}
