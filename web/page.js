// The page around the intro: the start gesture that opens the audio output, the text screen
// and the mode 13h canvas, the keys and the touch controls, full screen, a hidden tab's pause,
// the service worker that keeps the site for offline use, and a way to run the intro again.
//
// Each run is a fresh instance of the intro's WebAssembly module (intro.js, built with
// MODULARIZE), so a second run starts from a machine as clean as the first. Everything a run
// needs is fetched, compiled and set up while the page waits for its start gesture, which then
// only has to let the audio output run: the first frame follows within a retrace or two.
'use strict';

(function () {
    const sample_rate_hz = 49716;    // the OPL2's own rate, as on the desktop
    const audio_deadline_ms = 5000;  // a browser that takes longer has no usable audio output
    const controls_shown_ms = 3000;  // the touch controls fade after this long untouched

    const start_screen = document.getElementById('start-screen');
    const text_screen = document.getElementById('text-screen');
    const console_text = document.getElementById('console');
    const start_prompt = document.getElementById('start-prompt');
    const run_again = document.getElementById('run-again');
    const screen_box = document.getElementById('screen-box');
    const canvas = document.getElementById('screen');
    const touch_controls = document.getElementById('touch-controls');
    const touch_music = document.getElementById('touch-music');
    const touch_pause = document.getElementById('touch-pause');
    const touch_scan_lines = document.getElementById('touch-scan-lines');

    // --- The site's files -------------------------------------------------------------------
    // Each is fetched and checked once, at load; a file that is missing or broken stops the
    // page with its message (load_failed) before any of it runs.
    const site_file = (url, what) => (error) => {
        throw new Error(url + ': ' + (what || error.message));
    };
    const compile = (url) =>
        fetch(url).then((response) => {
            if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
            return response.arrayBuffer();
        }, site_file(url, 'not reachable')).then(
            (bytes) => WebAssembly.compile(bytes).catch(site_file(url)));
    const intro_wasm = compile('intro.wasm');
    const music_wasm = compile('music.wasm');
    // emscripten's loader of the intro's module, as a script that defines createIntro.
    const intro_loader = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = 'intro.js';
        script.onload = () => (typeof window.createIntro === 'function'
            ? resolve(window.createIntro)
            : reject(new Error('intro.js: broken (it defines no createIntro)')));
        script.onerror = () => reject(new Error('intro.js: not reachable'));
        document.head.appendChild(script);
    });

    let state = 'waiting';  // then 'starting', 'running', 'ended'; 'failed' if the site is broken
    let intro = null;       // the running instance's Module
    let audio = null;       // {context, node, gain, ready}: the music's output, made ready at load
    let audio_setup = null; // the promise of audio (null: no Web Audio); rejected: a broken site
    let newest_frame = null;  // {indices, palette}
    let hold_reported = false;  // a held canvas said which frame it holds
    let newest_frame_number = -1;
    let drawn_frame_number = -1;
    let animation = 0;
    let frame_width = 0;
    let frame_height = 0;
    let held_show = null;   // while the page is hidden: what lets the held show go on
    let music_muted = false;
    let music_tenths = 10;  // the music's level, in tenths of its own
    let paused = false;     // Pause: the show and the music halted, as by a hidden page
    // How the picture is scaled: 'sharp', or 'vga' (?scaling=vga, Ctrl+L, the Lines control):
    // the desktop's vga scaling, a VGA monitor's 400 scan lines where the canvas has the rows.
    let scaling = new URLSearchParams(location.search).get('scaling') === 'vga' ? 'vga' : 'sharp';

    // What tests read (and a few they set): see tests/web.
    const hook = {
        get state() { return state; },
        framesPresented: () => (intro && intro.instantiated ? intro._web_frames_presented() : 0),
        frameDigest: (n) => (intro && intro.instantiated ? intro.UTF8ToString(intro._web_frame_digest(n)) : ''),
        keyLog: [],         // {frame, ascii, scan} for every stroke that reached the buffer
        audioPeak: 0,       // the loudest sample the audio thread has rendered
        musicDigestSeconds: 1, // how much of the song's start the audio thread digests
        musicDigest: null,  // that digest, as the audio thread rendered it
        musicMuted: false,  // Ctrl+M's and the touch control's music off
        get musicLevel() { return audio && audio.gain ? audio.gain.gain.value : null; },
        get paused() { return paused; },
        savedFrames: [],    // the names of the frames Ctrl+S saved
        musicPausedBlocks: 0, // blocks of silence the audio thread put in while the page was hidden
        musicPausedPeak: 0, // the loudest sample it sent out meanwhile
        heldAtFrame: null,  // the frame the show stands on while the page is hidden
        offlineReady: false,// the service worker keeps the site
        startedMs: null,    // performance.now() at the start gesture
        firstFrameMs: null, // performance.now() when the first frame was on the canvas
        drawnFrames: 0,     // frames drawn on the canvas in this run
        audioOpenMs: null,  // performance.now() when the audio output was open (or had failed)
        mode13hMs: null,    // performance.now() when the intro switched to mode 13h
        showBusyMs: 0,      // the main thread's time in the show's code, this run
        drawBusyMs: 0,      // and in drawing its frames on the canvas
        drawing: null,      // what draws the canvas: 'webgl2' or '2d'
        holdCanvas: false,  // set: the canvas keeps the frame it shows (for screenshots)
        drawnFrame: -1,     // the number of the last frame drawn on the canvas
        get frameGiven() { return drawn_frame_number; },  // the last given to it to draw
        canvasSize: () => (presenter.size ? presenter.size() : [canvas.width, canvas.height]),
        get scaling() { return scaling; },  // 'sharp' or 'vga'
        canvasPlace: null,  // {left, top, width, height}: where the page put the canvas, in device pixels
    };
    window.introHook = hook;

    // A site that lacks a file (or a browser that cannot compile it) cannot run the intro.
    function load_failed(error) {
        if (state === 'failed') return;
        state = 'failed';
        close_audio();
        start_screen.hidden = false;
        text_screen.hidden = true;
        screen_box.hidden = true;
        start_prompt.textContent = 'The intro could not be loaded: ' + error.message;
        start_prompt.hidden = false;
        console.error('The intro could not be loaded:', error.message);
    }
    intro_wasm.catch(load_failed);
    music_wasm.catch(load_failed);
    intro_loader.catch(load_failed);

    function print_line(line) {
        console_text.textContent += line + '\n';
    }

    function within(ms, promise) {
        let timer;
        const deadline = new Promise((resolve, reject) => {
            timer = setTimeout(() => reject(new Error('no answer in ' + ms + ' ms')), ms);
        });
        return Promise.race([promise, deadline]).finally(() => clearTimeout(timer));
    }

    // --- The music's output -----------------------------------------------------------------
    // The audio graph is built before the start gesture: the context (suspended until the
    // gesture, as browsers want), the worklet with the player's module, the node, a gain for
    // music off. null when the browser has no Web Audio; rejects when the site's files are.
    async function set_up_audio() {
        if (!window.AudioContext || !window.AudioWorkletNode) return null;
        let context;
        try {
            context = new AudioContext({sampleRate: sample_rate_hz});
        } catch (error) {
            console.warn('No audio output: ' + error.message);
            return null;
        }
        if (!context.audioWorklet) {
            context.close();
            return null;
        }
        const made = {context, node: null, gain: null, ready: null};
        audio = made;
        try {
            await context.audioWorklet.addModule('music-worklet.js').catch(site_file('music-worklet.js'));
            const module = await music_wasm;
            if (audio !== made) return null;  // the page gave up meanwhile
            made.node = new AudioWorkletNode(context, 'hsc-music', {
                numberOfInputs: 0,
                numberOfOutputs: 1,
                outputChannelCount: [2],
                processorOptions: {module},
            });
            made.ready = new Promise((resolve, reject) => {
                made.node.port.onmessage = (event) => {
                    if (event.data.ready) resolve();
                };
                made.node.onprocessorerror = () => reject(new Error('music.wasm: the player did not start'));
            });
            made.ready.catch(() => {});  // judged at the gesture
            made.gain = context.createGain();
            made.node.connect(made.gain).connect(context.destination);
            return made;
        } catch (error) {
            if (audio === made) close_audio();
            else context.close();
            throw error;
        }
    }

    // The player's detect: the prepared output running at the chip's rate with the player
    // loaded in its rendering thread. Returns false when the browser cannot give that.
    async function open_audio() {
        if (!audio_setup) audio_setup = set_up_audio();
        const made = await audio_setup;
        audio_setup = null;  // a later run sets up afresh
        if (!made) return false;
        try {
            await within(audio_deadline_ms, Promise.all([made.ready, made.context.resume()]));
            if (made.context.state !== 'running') throw new Error('the audio output is ' + made.context.state);
        } catch (error) {
            console.warn('No audio output: ' + error.message);
            close_audio();
            return false;
        }
        hook.musicMuted = music_muted = false;
        set_music_level();
        made.node.port.postMessage({digest_seconds: hook.musicDigestSeconds});
        made.node.port.onmessage = (event) => {
            const data = event.data;
            if (data.peak !== undefined) hook.audioPeak = Math.max(hook.audioPeak, data.peak);
            if (data.paused_blocks !== undefined) {
                hook.musicPausedBlocks = data.paused_blocks;
                hook.musicPausedPeak = Math.max(hook.musicPausedPeak, data.paused_peak);
            }
            if (data.started === false) console.warn('The music player refused the module');
            if (data.music_digest) hook.musicDigest = data.music_digest;
        };
        return true;
    }

    function close_audio() {
        if (!audio) return;
        if (audio.node) audio.node.disconnect();
        audio.context.close();
        audio = null;
    }

    function set_music_paused(paused) {
        if (audio && audio.node) audio.node.port.postMessage({pause: paused});
    }

    function set_music_level() {
        if (audio && audio.gain) audio.gain.gain.value = music_muted ? 0 : music_tenths / 10;
        touch_music.textContent = music_muted ? 'Music on' : 'Music off';
        touch_music.classList.toggle('on', music_muted);
    }

    // Music off and on; the level stays as it was.
    function toggle_music() {
        if (!audio || !audio.gain) return;
        hook.musicMuted = music_muted = !music_muted;
        set_music_level();
    }

    // Louder or quieter in tenths, never above the music's own level.
    function change_music_level(tenths) {
        if (!audio || !audio.gain) return;
        music_tenths = Math.min(10, Math.max(0, music_tenths + tenths));
        set_music_level();
    }

    // --- The picture ------------------------------------------------------------------------
    // A presenter puts a frame, {indices, palette} (its palette indices, rows from the top, and
    // 256 colours as RGBA), on the canvas: draw(frame, width, height, number), clear(). This is
    // the 2D canvas's, which looks the colours up and enlarges the picture to its store
    // without smoothing; a script loaded before this one may offer another as
    // window.createIntroPresenter(canvas) (webgl-screen.js: WebGL2), which gives null when the
    // browser cannot run it. Such a presenter may keep the canvas's store itself (fit(): true
    // when it took a new size, and needs a frame anew) and, when asked (report()), say which
    // frame it drew last (onDrawn(number)).
    // A canvas of a frame's own pixels, the colours looked up: picture(frame, width, height)
    // puts a frame on it and gives the canvas.
    function frame_picture() {
        const picture_canvas = document.createElement('canvas');
        const context = picture_canvas.getContext('2d');
        let image = null;
        return (frame, width, height) => {
            if (!image || image.width !== width || image.height !== height) {
                picture_canvas.width = width;
                picture_canvas.height = height;
                image = context.createImageData(width, height);
            }
            const pixels = new Uint32Array(image.data.buffer);
            const colours = new Uint32Array(frame.palette.buffer, frame.palette.byteOffset, 256);
            const indices = frame.indices;
            for (let i = 0; i < pixels.length; ++i) pixels[i] = colours[indices[i]];
            context.putImageData(image, 0, 0);
            return picture_canvas;
        };
    }

    function canvas_2d_presenter(target) {
        const screen = target.getContext('2d', {alpha: false});
        const picture = frame_picture();
        return {
            name: '2d',
            draw(frame, width, height) {
                const frame_canvas = picture(frame, width, height);
                screen.imageSmoothingEnabled = false;
                screen.drawImage(frame_canvas, 0, 0, target.width, target.height);
            },
            clear() {
                screen.fillStyle = '#000';
                screen.fillRect(0, 0, target.width, target.height);
            },
        };
    }
    const presenter = (window.createIntroPresenter && window.createIntroPresenter(canvas)) ||
                      canvas_2d_presenter(canvas);
    hook.drawing = presenter.name;
    if (presenter.name !== '2d') presenter.onDrawn = (number) => { hook.drawnFrame = number; };

    // The scan lines take the canvas's own device pixels, which the WebGL2 drawing has; the 2D
    // canvas keeps its whole multiple of the frame and shows the picture sharp.
    function set_scaling(name) {
        scaling = name;
        if (presenter.scale) presenter.scale(name);
        touch_scan_lines.classList.toggle('on', name === 'vga');
    }
    set_scaling(scaling);
    const toggle_scaling = () => set_scaling(scaling === 'vga' ? 'sharp' : 'vga');

    // --- Where the picture goes ---------------------------------------------------------------
    // The canvas covers whole device pixels: its size and place are worked out in device pixels
    // and given to it in CSS pixels (device pixels / devicePixelRatio), so that the browser
    // puts its store on the screen pixel for pixel and never resamples it. The screen box fills
    // the page from its corner; its device pixels are the browser's own count where it gives
    // one (devicePixelContentBoxSize), and then the page's.
    let box_device_size = null;
    function screen_box_device_size(ratio) {
        const box = screen_box.getBoundingClientRect();
        const counted = [Math.round(box.width * ratio), Math.round(box.height * ratio)];
        // Where the browser's count tells another story than the page's ratio (an emulated
        // device), the ratio wins.
        if (box_device_size && Math.abs(box_device_size[0] - counted[0]) <= 1 &&
            Math.abs(box_device_size[1] - counted[1]) <= 1) {
            return box_device_size;
        }
        return counted;
    }

    // The room the touch controls take beside the picture (below it when upright), in CSS
    // pixels: the strip's own extent and its margin on either side.
    function controls_room() {
        if (!document.body.classList.contains('touch')) return [0, 0];
        const strip = touch_controls.getBoundingClientRect();
        const margin = 8;
        return matchMedia('(orientation: portrait)').matches
            ? [0, strip.height + 2 * margin] : [strip.width + 2 * margin, 0];
    }

    // The largest 4:3 area of the box, less the controls' room, centred on whole device pixels.
    function place_canvas() {
        if (screen_box.hidden) return;
        const ratio = window.devicePixelRatio || 1;
        const [box_w, box_h] = screen_box_device_size(ratio);
        const [room_x, room_y] = controls_room().map((css) => Math.ceil(css * ratio));
        const free_w = Math.max(4, box_w - 2 * room_x);
        const free_h = Math.max(3, box_h - 2 * room_y);
        const [w, h] = free_w * 3 >= free_h * 4
            ? [Math.floor(free_h * 4 / 3), free_h] : [free_w, Math.floor(free_w * 3 / 4)];
        const place = {left: Math.floor((box_w - w) / 2), top: Math.floor((box_h - h) / 2),
                       width: w, height: h};
        // In the browser's own layout units (1/64 of a CSS pixel in Chromium, 1/60 in Firefox),
        // the nearest rather than the one below, so that no edge falls short of its pixel.
        const css = {};
        for (const side in place) css[side] = Math.round(place[side] / ratio * 960) / 960 + 'px';
        const placed = JSON.stringify(css);
        if (placed === canvas_placed) return;
        canvas_placed = placed;
        Object.assign(canvas.style, css);
        hook.canvasPlace = place;
    }
    let canvas_placed = '';
    const box_observer = new ResizeObserver((entries) => {
        const entry = entries[entries.length - 1];
        const box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
        box_device_size = box ? [box.inlineSize, box.blockSize] : null;
        place_canvas();
    });
    try {
        box_observer.observe(screen_box, {box: 'device-pixel-content-box'});
    } catch (error) {
        box_observer.observe(screen_box);
    }
    // A new ratio (the page zoomed, the window moved to another screen) may keep the box's
    // CSS size.
    function watch_ratio() {
        matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)')
            .addEventListener('change', () => {
                place_canvas();
                watch_ratio();
            }, {once: true});
    }
    watch_ratio();

    // The 2D canvas holds a whole multiple of the frame that fits its box; the browser scales
    // that last bit to the box. Pixels stay sharp and even.
    function fit_canvas() {
        if (presenter.fit) {
            if (presenter.fit()) drawn_frame_number = -1;
            return;
        }
        const ratio = window.devicePixelRatio || 1;
        const width = frame_width * Math.max(1, Math.floor(canvas.clientWidth * ratio / frame_width));
        const height = frame_height * Math.max(1, Math.floor(canvas.clientHeight * ratio / frame_height));
        if (canvas.width !== width || canvas.height !== height) {
            canvas.width = width;
            canvas.height = height;
            drawn_frame_number = -1;
        }
    }

    function draw_frame() {
        place_canvas();  // should a change of the page's size have slipped past the observer
        fit_canvas();
        if (newest_frame === null || newest_frame_number === drawn_frame_number) return;
        if (hook.holdCanvas && drawn_frame_number >= 0) {
            // The presenter says once which frame it holds (it may draw in a worker).
            if (!hold_reported && presenter.report) presenter.report();
            hold_reported = true;
            return;
        }
        hold_reported = false;
        const began = performance.now();
        presenter.draw(newest_frame, frame_width, frame_height, newest_frame_number);
        hook.drawBusyMs += performance.now() - began;
        drawn_frame_number = newest_frame_number;
        if (presenter.name === '2d') hook.drawnFrame = drawn_frame_number;
        if (hook.firstFrameMs === null) hook.firstFrameMs = performance.now();
        ++hook.drawnFrames;
    }

    // Each display refresh shows the newest complete frame, whatever the show's 70.086 Hz.
    function draw_newest_frame() {
        animation = requestAnimationFrame(draw_newest_frame);
        draw_frame();
    }

    function toggle_full_screen() {
        if (document.fullscreenElement) {
            document.exitFullscreen();
        } else if (!screen_box.hidden && screen_box.requestFullscreen) {
            // In full screen the browser keeps Escape to itself unless the page locks it; the
            // show needs it, and holding it still leaves full screen.
            screen_box.requestFullscreen()
                .then(() => navigator.keyboard && navigator.keyboard.lock(['Escape']))
                .catch((error) => console.warn(error.message));
        }
    }

    // The frame on the screen as a PNG of its own pixels, downloaded under the name the
    // desktop gives its screenshots (frames numbered from 0 over both shows, as the capture
    // tool numbers them). It is the newest frame presented, the one the page draws.
    function save_frame() {
        if (!newest_frame) return;
        const name = 'tornpaper-frame-' + String(newest_frame_number).padStart(6, '0') + '.png';
        frame_picture()(newest_frame, frame_width, frame_height).toBlob((png) => {
            const link = document.createElement('a');
            link.href = URL.createObjectURL(png);
            link.download = name;
            link.click();
            hook.savedFrames.push(name);
            setTimeout(() => URL.revokeObjectURL(link.href), 60000);  // the download has it by then
        }, 'image/png');
    }

    // --- What the intro's module asks of the page (platform/web/web_pc.js) --------------------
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
        frameReady(indices, palette, number) {
            newest_frame = {indices, palette};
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
        document.title = paused ? document.title + ' (paused)' : document.title.replace(/ \(paused\)$/, '');
        touch_pause.textContent = paused ? 'Go on' : 'Pause';
        touch_pause.classList.toggle('on', paused);
        halt_changed();
    }

    function finish() {
        page_hooks.showSleeps();
        set_paused(false);
        state = 'ended';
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

    // --- Keys and touches ---------------------------------------------------------------------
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
    ];

    // A link on the first screen is followed, not taken for the start gesture.
    const on_a_link = (event) => event.target instanceof Element && event.target.closest('a') !== null;
    document.addEventListener('click', (event) => {
        if (state === 'waiting' && event.target !== run_again && !on_a_link(event)) start();
    });
    run_again.addEventListener('click', () => start());
    // A double click toggles full screen; on a touch screen the control does, and two quick
    // taps stay two taps. The second click does it, not dblclick: Firefox lets only the
    // click itself ask for full screen.
    let touched = false;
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

    // On a touch screen the controls come up with the tap that starts the show and with each
    // touch of the picture, and fade when left alone; each does what its key does. The first
    // makes room for them beside the picture.
    let fade_timer = 0;
    function show_touch_controls() {
        if (screen_box.hidden) return;
        if (!document.body.classList.contains('touch')) {
            document.body.classList.add('touch');
            place_canvas();
        }
        touch_controls.classList.add('shown');
        clearTimeout(fade_timer);
        fade_timer = setTimeout(() => touch_controls.classList.remove('shown'), controls_shown_ms);
    }
    document.addEventListener('pointerdown', (event) => {
        touched = event.pointerType === 'touch';
        if (touched) show_touch_controls();
    }, true);
    for (const button of touch_controls.querySelectorAll('[data-code]')) {
        button.addEventListener('click', () => send_key(button.dataset.code, button.dataset.code, false));
    }
    document.getElementById('touch-full-screen').addEventListener('click', toggle_full_screen);
    touch_music.addEventListener('click', toggle_music);
    touch_pause.addEventListener('click', () => set_paused(!paused));
    touch_scan_lines.addEventListener('click', toggle_scaling);

    // --- Offline use ---------------------------------------------------------------------------
    // The service worker (sw.js) keeps one build's files and serves them. A newer build's
    // worker waits until this page has every file it needs from the old one and no run is
    // under way; then it takes over and the page loads again, all of it from the new build.
    let new_build = null;
    let handed_over = false;
    function offer_new_build(worker) {
        if (worker) new_build = worker;
        if (!new_build || (state !== 'waiting' && state !== 'ended' && state !== 'failed')) return;
        const taking_over = new_build;
        new_build = null;
        // Once every file is in (the worklet's script comes with the audio's set-up).
        Promise.allSettled([intro_wasm, music_wasm, intro_loader, first_audio_setup]).then(() => {
            handed_over = true;
            taking_over.postMessage('take over');
        });
    }
    if (navigator.serviceWorker) {
        navigator.serviceWorker.register('sw.js').then((registration) => {
            const watch = (worker) => {
                const installed = () => {
                    if (worker.state === 'installed' && navigator.serviceWorker.controller) offer_new_build(worker);
                };
                worker.addEventListener('statechange', installed);
                installed();
            };
            if (registration.waiting) watch(registration.waiting);
            if (registration.installing) watch(registration.installing);
            registration.addEventListener('updatefound', () => watch(registration.installing));
        }).catch((error) => console.warn('The site is not kept for offline use: ' + error.message));
        navigator.serviceWorker.ready.then((registration) => {
            const worker = registration.active;
            const activated = () => {
                if (worker.state === 'activated') hook.offlineReady = true;
            };
            worker.addEventListener('statechange', activated);
            activated();
        });
        navigator.serviceWorker.addEventListener('controllerchange', () => {
            if (handed_over) location.reload();
        });
    }

    audio_setup = set_up_audio();
    const first_audio_setup = audio_setup;
    audio_setup.catch(load_failed);
    if (state === 'waiting') start_prompt.hidden = false;
})();
