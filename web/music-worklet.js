// The music in the audio rendering thread: an AudioWorklet processor that runs the HSC player
// (music.wasm, compiled by the page and handed over with the node's options) and copies each
// block it renders to the two output channels. The player's ticks are counted in these samples,
// so the tempo depends on the audio clock alone. A seek brings the music's whole state, found
// by the page's seeker in a worker, so that this thread only copies it in.
'use strict';

class HscMusicProcessor extends AudioWorkletProcessor {
    constructor(options) {
        super();
        const imports = {
            wasi_snapshot_preview1: {
                proc_exit: (code) => {
                    throw new Error('the music player stopped with status ' + code);
                },
            },
        };
        this.player = new WebAssembly.Instance(options.processorOptions.module, imports).exports;
        this.player._initialize();
        this.most_frames = this.player.music_most_frames_per_render();
        this.peak = 0;
        this.blocks = 0;
        this.digest_wanted = false;
        this.paused = false;        // while the page is hidden: silence, and the song stands still
        this.paused_blocks = 0;
        this.paused_peak = 0;
        this.port.onmessage = (event) => this.command(event.data);
        this.port.postMessage({ready: true});
    }

    command(message) {
        if (message.start) {
            const bytes = message.start;
            const at = this.player.music_module_buffer(bytes.length);
            if (at === 0) {
                this.port.postMessage({started: false});
                return;
            }
            new Uint8Array(this.player.memory.buffer, at, bytes.length).set(bytes);
            const loaded = this.player.music_load(bytes.length) === 1;
            this.digest_wanted = loaded;
            // Held, silent, from its first sample when the show opens at another moment.
            if (message.held) this.paused = true;
            this.port.postMessage({started: loaded});
        } else if (message.restore) {
            // A seek: the state the page's seeker found (music-seeker.js), put in place here.
            const state = message.restore;
            new Uint8Array(this.player.memory.buffer, this.player.music_state_buffer(state.length),
                           state.length).set(state);
            const restored = this.player.music_restore() === 1;
            this.digest_wanted = restored;
            this.port.postMessage({restored: message.id, ok: restored, from: this.player.music_position()});
        } else if (message.stop) {
            this.player.music_stop();
        } else if (message.digest_seconds) {
            this.player.music_set_digest_frames(message.digest_seconds * sampleRate);
        } else if (message.card_sound !== undefined) {
            this.player.music_set_card_sound(message.card_sound ? 1 : 0);
        } else if (message.pause !== undefined) {
            this.paused = message.pause;
        }
    }

    music_digest() {
        const text = new Uint8Array(this.player.memory.buffer, this.player.music_digest(), 16);
        return text[0] === 0 ? '' : String.fromCharCode(...text);
    }

    process(inputs, outputs) {
        const [left, right] = outputs[0];
        if (this.paused) {
            ++this.paused_blocks;
            left.fill(0);
            right.fill(0);
            for (let i = 0; i < left.length; ++i) {
                this.paused_peak = Math.max(this.paused_peak, Math.abs(left[i]), Math.abs(right[i]));
            }
            if (this.paused_blocks % 40 === 1) {
                this.port.postMessage({paused_blocks: this.paused_blocks, paused_peak: this.paused_peak});
            }
            return true;
        }
        for (let done = 0; done < left.length;) {
            const frames = Math.min(left.length - done, this.most_frames);
            const at = this.player.music_render(frames);
            const samples = new Int16Array(this.player.memory.buffer, at, frames * 2);
            for (let i = 0; i < frames; ++i) {
                const l = samples[2 * i];
                const r = samples[2 * i + 1];
                left[done + i] = l / 32768;
                right[done + i] = r / 32768;
                this.peak = Math.max(this.peak, Math.abs(l), Math.abs(r));
            }
            done += frames;
        }
        // About ten times a second the page learns how loud the last stretch was, and once
        // the digest of the song's first seconds.
        if (++this.blocks % 40 === 0) {
            this.port.postMessage({peak: this.peak, blocks: this.blocks});
            this.peak = 0;
            if (this.digest_wanted) {
                const digest = this.music_digest();
                if (digest) {
                    this.port.postMessage({music_digest: digest});
                    this.digest_wanted = false;
                }
            }
        }
        return true;
    }
}

registerProcessor('hsc-music', HscMusicProcessor);
