// The page around the intro: the start gesture that opens the audio output, the text screen
// and the mode 13h canvas, the keys, full screen, and a way to run the intro again.
//
// Each run is a fresh instance of the intro's WebAssembly module (intro.js, built with
// MODULARIZE), so a second run starts from a machine as clean as the first.
'use strict';

(function () {
    const sample_rate_hz = 49716;    // the OPL2's own rate, as on the desktop
    const audio_deadline_ms = 5000;  // a browser that takes longer has no usable audio output

    const text_screen = document.getElementById('text-screen');
    const console_text = document.getElementById('console');
    const start_prompt = document.getElementById('start-prompt');
    const run_again = document.getElementById('run-again');
    const screen_box = document.getElementById('screen-box');
    const canvas = document.getElementById('screen');
    // WebGL2 (webgl-screen.js) draws the picture by the desktop's sharp rule; without it, a
    // 2D canvas.
    const webgl_screen = window.createWebglScreen ? window.createWebglScreen(canvas) : null;
    const screen = webgl_screen ? null : canvas.getContext('2d', {alpha: false});

    // 320 x 200 at one canvas pixel per VGA pixel, for the 2D canvas to enlarge.
    const frame_canvas = document.createElement('canvas');
    frame_canvas.width = 320;
    frame_canvas.height = 200;
    const frame_context = frame_canvas.getContext('2d');
    const frame_image = frame_context.createImageData(320, 200);
    const frame_pixels = new Uint32Array(frame_image.data.buffer);

    // Both modules are fetched and compiled while the page waits for the start.
    const compile = (url) =>
        fetch(url).then((response) => {
            if (!response.ok) throw new Error(url + ': ' + response.status);
            return response.arrayBuffer();
        }).then((bytes) => WebAssembly.compile(bytes));
    const intro_wasm = compile('intro.wasm');
    const music_wasm = compile('music.wasm');

    let state = 'waiting';  // then 'starting', 'running', 'ended'; 'failed' if the site is broken
    let intro = null;       // the running instance's Module
    let audio = null;       // {context, node} while the music's output is open
    let newest_frame = null;  // {indices, palette}
    let newest_frame_number = -1;
    let drawn_frame_number = -1;
    let animation = 0;

    // What tests read: see tests/web.
    const hook = {
        get state() { return state; },
        framesPresented: () => (intro && intro._web_frames_presented ? intro._web_frames_presented() : 0),
        frameDigest: (n) => (intro ? intro.UTF8ToString(intro._web_frame_digest(n)) : ''),
        keyLog: [],         // {frame, ascii, scan} for every stroke that reached the buffer
        audioPeak: 0,       // the loudest sample the audio thread has rendered
        musicDigest: null,  // the digest of the song's first second, as the audio thread rendered it
        startedMs: null,    // performance.now() at the start gesture
        firstFrameMs: null, // performance.now() when the first frame was on the canvas
        drawnFrames: 0,     // frames drawn on the canvas in this run
        audioOpenMs: null,  // performance.now() when the audio output was open (or had failed)
        mode13hMs: null,    // performance.now() when the intro switched to mode 13h
        drawing: webgl_screen ? 'webgl2' : '2d',  // what draws the canvas
        holdCanvas: false,  // set: the canvas keeps the frame it shows (for screenshots)
        drawnFrame: -1,     // the number of the last frame drawn on the canvas
        get frameGiven() { return drawn_frame_number; },  // the last given to it to draw
        canvasSize: () => (webgl_screen ? webgl_screen.size() : [canvas.width, canvas.height]),
    };
    if (webgl_screen) webgl_screen.onDrawn = (number) => { hook.drawnFrame = number; };
    window.introHook = hook;

    // A site that lacks a module (or a browser that cannot compile it) cannot run the intro.
    function load_failed(error) {
        if (state === 'failed') return;
        state = 'failed';
        close_audio();
        start_prompt.textContent = 'The intro could not be loaded: ' + error.message;
        start_prompt.hidden = false;
        console.error('The intro could not be loaded:', error);
    }
    intro_wasm.catch(load_failed);
    music_wasm.catch(load_failed);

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

    // The player's detect: an audio output running at the chip's rate with the player loaded
    // in its rendering thread. null when the browser cannot give that.
    async function open_audio() {
        let context = null;
        try {
            context = new AudioContext({sampleRate: sample_rate_hz});
            // The output starts while the worklet loads.
            const resumed = context.resume();
            const module = await music_wasm;
            await context.audioWorklet.addModule('music-worklet.js');
            const node = new AudioWorkletNode(context, 'hsc-music', {
                numberOfInputs: 0,
                numberOfOutputs: 1,
                outputChannelCount: [2],
                processorOptions: {module},
            });
            const ready = new Promise((resolve, reject) => {
                node.port.onmessage = (event) => {
                    if (event.data.ready) resolve();
                };
                node.onprocessorerror = () => reject(new Error('the music processor failed'));
            });
            node.connect(context.destination);
            await within(audio_deadline_ms, Promise.all([ready, resumed]));
            if (context.state !== 'running') throw new Error('the audio output is ' + context.state);
            node.port.onmessage = (event) => {
                if (event.data.peak !== undefined) hook.audioPeak = Math.max(hook.audioPeak, event.data.peak);
                if (event.data.started === false) console.warn('The music player refused the module');
                if (event.data.first_second_digest) hook.musicDigest = event.data.first_second_digest;
            };
            return {context, node};
        } catch (error) {
            console.warn('No audio output: ' + error.message);
            if (context) context.close();
            return null;
        }
    }

    function close_audio() {
        if (!audio) return;
        audio.node.disconnect();
        audio.context.close();
        audio = null;
    }

    // WebGL2 draws into the canvas's own device pixels. A 2D canvas holds a whole multiple of
    // 320 x 200 that fits its box, drawn without smoothing; the browser scales that last bit
    // to the box.
    function fit_canvas() {
        if (webgl_screen) {
            if (webgl_screen.fit()) drawn_frame_number = -1;
            return;
        }
        const ratio = window.devicePixelRatio || 1;
        const width = 320 * Math.max(1, Math.floor(canvas.clientWidth * ratio / 320));
        const height = 200 * Math.max(1, Math.floor(canvas.clientHeight * ratio / 200));
        if (canvas.width !== width || canvas.height !== height) {
            canvas.width = width;
            canvas.height = height;
            drawn_frame_number = -1;
        }
        screen.imageSmoothingEnabled = false;
    }

    // Each display refresh shows the newest complete frame, whatever the show's 70.086 Hz.
    function draw_newest_frame() {
        animation = requestAnimationFrame(draw_newest_frame);
        fit_canvas();
        if (newest_frame === null || newest_frame_number === drawn_frame_number) return;
        if (hook.holdCanvas && drawn_frame_number >= 0) return;
        if (webgl_screen) {
            webgl_screen.draw(newest_frame.indices, newest_frame.palette, newest_frame_number);
        } else {
            const colours = new Uint32Array(newest_frame.palette.buffer, newest_frame.palette.byteOffset, 256);
            const indices = newest_frame.indices;
            for (let i = 0; i < 64000; ++i) frame_pixels[i] = colours[indices[i]];
            frame_context.putImageData(frame_image, 0, 0);
            screen.drawImage(frame_canvas, 0, 0, canvas.width, canvas.height);
        }
        drawn_frame_number = newest_frame_number;
        if (!webgl_screen) hook.drawnFrame = drawn_frame_number;
        if (hook.firstFrameMs === null) hook.firstFrameMs = performance.now();
        ++hook.drawnFrames;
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

    const page_hooks = {
        showMode(mode) {
            const graphics = mode === 0x13;
            if (!graphics && document.fullscreenElement) document.exitFullscreen();
            screen_box.hidden = !graphics;
            text_screen.hidden = graphics;
            cancelAnimationFrame(animation);
            newest_frame = null;
            if (graphics) {
                hook.mode13hMs = performance.now();
                if (webgl_screen) {
                    webgl_screen.clear();
                } else {
                    screen.fillStyle = '#000';
                    screen.fillRect(0, 0, canvas.width, canvas.height);
                }
                animation = requestAnimationFrame(draw_newest_frame);
            }
        },
        frameReady(indices, palette, number) {
            newest_frame = {indices, palette};
            newest_frame_number = number;
        },
        audioReady: () => audio !== null,
        musicStart(module_bytes) {
            if (audio) audio.node.port.postMessage({start: module_bytes}, [module_bytes.buffer]);
        },
        musicStop() {
            if (audio) audio.node.port.postMessage({stop: true});
            close_audio();
        },
    };

    function finish() {
        state = 'ended';
        close_audio();
        text_screen.hidden = false;
        screen_box.hidden = true;
        // Without a card the one line is all there is, as on the PC.
        if (intro && intro.detected) {
            run_again.hidden = false;
            run_again.focus();
        }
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
        start_prompt.hidden = true;
        run_again.hidden = true;
        console_text.textContent = '';
        hook.keyLog.length = 0;
        hook.audioPeak = 0;
        hook.musicDigest = null;
        hook.firstFrameMs = null;
        hook.drawnFrames = 0;
        audio = await open_audio();
        hook.audioOpenMs = performance.now();
        let module;
        try {
            module = await intro_wasm;
        } catch (error) {
            load_failed(error);
            return;
        }
        if (state === 'failed') return;  // the music's module is missing
        intro = {
            page: page_hooks,
            detected: audio !== null,
            print: print_line,
            printErr: (line) => {
                print_line(line);
                console.warn(line);
            },
            instantiateWasm(imports, receive) {
                WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
                return {};
            },
            onExit: finish,
            onAbort: abort_run,
        };
        state = 'running';
        createIntro(intro);
    }

    document.addEventListener('click', (event) => {
        if (state === 'waiting' && event.target !== run_again) start();
    });
    run_again.addEventListener('click', () => start());
    screen_box.addEventListener('dblclick', toggle_full_screen);

    document.addEventListener('keydown', (event) => {
        if (state === 'waiting') {
            // Escape and the modifiers give the page no right to start audio.
            if (navigator.userActivation && !navigator.userActivation.isActive) return;
            event.preventDefault();
            start();
            return;
        }
        if (state !== 'running' || !intro || !intro._web_key_down) return;
        if (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
            event.preventDefault();
            if (!event.repeat) toggle_full_screen();
            return;
        }
        if (event.altKey || event.metaKey) return;
        const text_bytes = intro._web_key_text_bytes();
        intro.stringToUTF8(event.code, intro._web_key_event_code(), text_bytes);
        intro.stringToUTF8(event.key, intro._web_key_event_key(), text_bytes);
        const result = intro._web_key_down(event.ctrlKey ? 1 : 0);
        if (result < 0) return;
        event.preventDefault();
        if (result >> 16) {
            hook.keyLog.push({frame: intro._web_frames_presented(), ascii: (result >> 8) & 255, scan: result & 255});
        }
    });
})();
