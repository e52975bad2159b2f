// The music's output: the audio graph with the player in its rendering thread, the start
// gesture's detect, music off and its level.

const sample_rate_hz = 49716;    // the OPL2's own rate, as on the desktop
const audio_deadline_ms = 5000;  // a browser that takes longer has no usable audio output

// The audio graph is built before the start gesture: the context (suspended until the
// gesture, as browsers want), the worklet with the player's module, the node, a gain for
// music off. null when the browser has no Web Audio; rejects when the site's files are.
async function set_up_audio() {
    if (!window.AudioContext || !window.AudioWorkletNode) return null;
    let context;
    try {
        context = new AudioContext({sampleRate: sample_rate_hz});
    } catch (error) {
        if (error.broken_site) throw error;
        console.warn('No audio output: ' + error.message);
        return null;
    }
    if (!context.audioWorklet) {
        context.close();
        return null;
    }
    let built;
    const made = {context, node: null, gain: null, ready: null,
                  built: new Promise((resolve) => { built = resolve; })};
    audio = made;
    try {
        const worklet_url = await data_url(await worklet_script);
        await context.audioWorklet.addModule(worklet_url).catch(site_file('music-worklet.js'));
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
            // The player's module compiled but does not run as the player: the site is broken.
            made.node.onprocessorerror = () => reject(Object.assign(
                new Error('music.wasm: broken (the music player does not start from it)'), {broken_site: true}));
        });
        made.ready.catch(() => {});  // judged at the gesture
        made.gain = context.createGain();
        made.node.connect(made.gain).connect(context.destination);
        return made;
    } catch (error) {
        if (audio === made) audio = null;
        close_output(made);
        throw error;
    } finally {
        built();
    }
}

// The worklet's module goes to the audio thread as a data: URL of the file kept at load, not a
// blob: URL: WebKit's audio thread resolves a blob: URL through the main thread and waits for
// it there, while the main thread may be waiting for the audio thread (an output starting or
// stopping), and the page hung.
function data_url(file) {
    return new Promise((resolve, reject) => {
        const reader = new FileReader();
        reader.onload = () => resolve(reader.result);
        reader.onerror = () => reject(reader.error);
        reader.readAsDataURL(file);
    });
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
        if (error.broken_site) throw error;
        console.warn('No audio output: ' + error.message);
        close_audio();
        return false;
    }
    hook.musicMuted = music_muted = false;
    set_music_level();
    made.node.port.postMessage({digest_seconds: hook.musicDigestSeconds});
    set_sound(sound);
    made.node.port.onmessage = (event) => {
        const data = event.data;
        if (data.peak !== undefined) hook.audioPeak = Math.max(hook.audioPeak, data.peak);
        if (data.paused_blocks !== undefined) {
            hook.musicPausedBlocks = data.paused_blocks;
            hook.musicPausedPeak = Math.max(hook.musicPausedPeak, data.paused_peak);
        }
        if (data.started === false) console.warn('The music player refused the module');
        if (data.music_digest) hook.musicDigest = data.music_digest;
        if (data.restored !== undefined) music_restored(data);
    };
    return true;
}

// Each output is closed once, whichever failure comes first (a second close throws). WebKit's
// web process crashes when a context is closed (or its page torn down) while its audio thread
// is inside the worklet's processor: the context is closed once the worklet's module is added
// and its processor made (or at the audio deadline), and the node is taken out of the graph
// first, so that the last blocks before the close are rendered without it.
function close_output(made) {
    if (made.closed) return;
    made.closed = true;
    const settled = made.built.then(() => made.ready);
    within(audio_deadline_ms, settled).catch(() => {}).then(() => {
        if (made.node) made.node.disconnect();
        return within(audio_deadline_ms, blocks_rendered(made.context, 3));
    }).catch(() => {}).finally(() => made.context.close());
}

// Resolves once a running context has rendered `count` more blocks of 128 frames (at once when
// it is not running: then nothing renders).
function blocks_rendered(context, count) {
    const until = context.currentTime + count * 128 / context.sampleRate;
    return new Promise((resolve) => {
        const look = () => {
            if (context.state !== 'running' || context.currentTime >= until) resolve();
            else setTimeout(look, 5);
        };
        look();
    });
}

function close_audio() {
    if (!audio) return;
    close_output(audio);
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

// The chip's sound or the AdLib card's, from the audio thread's next block on; the control
// names the other one, which it switches to.
function set_sound(name) {
    sound = name;
    if (audio && audio.node) audio.node.port.postMessage({card_sound: name === 'card'});
    touch_sound.textContent = name === 'card' ? 'Chip' : 'Card';
    touch_sound.classList.toggle('on', name === 'card');
}
const toggle_sound = () => set_sound(sound === 'card' ? 'chip' : 'card');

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
