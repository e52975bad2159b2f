// The mode 13h picture drawn by WebGL2: each frame the page hands over its 64000 palette
// indices and 256 colours, which go to two small textures (or, while calm is on, the
// true-colour picture calm shows, to a third), and the desktop's own shaders look the colours
// up and scale the picture by the desktop's sharp rule (or its vga scaling, the
// VGA monitor's scan lines) to the canvas's device pixels. The shaders are put in at build
// time from platform/shaders.
//
// Where the browser can, the drawing runs in a worker (this same file) on the canvas handed
// over to it, so that the page's thread, which runs the show, only posts the frame: a browser
// without a GPU of its own reads every WebGL frame back for its compositor, in the thread that
// drew it.
//
// window.createIntroPresenter(canvas, renderer) gives page.js its presenter, {fit(), clear(),
// draw(frame, width, height, number), size(), report(), scale(name)} (see page/drawing.js), or
// where it draws nothing, a line that says why (the page then draws on a 2D canvas): renderer
// 'gpu' takes WebGL2 wherever the browser has it, 'auto' only where it runs on a GPU. WebGL2 on
// a software rasteriser costs the browser many times the 2D canvas's processor time. After
// report(), onDrawn(number) hears of the last frame drawn.
'use strict';

(function () {
    const vertex_source = `@PICTURE_VERTEX_SHADER@`;
    const fragment_source = `@PICTURE_FRAGMENT_SHADER@`;
    const software_rasterisers = [@SOFTWARE_RASTERISERS@];

    const context_attributes = {
        alpha: false, antialias: false, depth: false, stencil: false,
        premultipliedAlpha: false, preserveDrawingBuffer: false,
    };

    // The drawing on `canvas` (a canvas element or an OffscreenCanvas), or null without WebGL2.
    function make_drawing(canvas) {
        const gl = canvas.getContext('webgl2', context_attributes);
        if (!gl) return null;
        let program = null;
        let indices_texture = null;
        let palette_texture = null;
        let colours_texture = null;
        let true_colour_location = null;
        let picture_location = null;
        let target_height_location = null;
        let vga_location = null;
        let vga = false;  // the scaling is vga, not sharp
        let lost = false;

        function compiled(stage, source) {
            const shader = gl.createShader(stage);
            gl.shaderSource(shader, source);
            gl.compileShader(shader);
            if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS) && !gl.isContextLost()) {
                throw new Error('the picture shader does not compile: ' + gl.getShaderInfoLog(shader));
            }
            return shader;
        }

        // An integer texture: looked up texel by texel, never filtered.
        function integer_texture(unit, format, width, height) {
            const texture = gl.createTexture();
            gl.activeTexture(unit);
            gl.bindTexture(gl.TEXTURE_2D, texture);
            gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
            gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
            gl.texStorage2D(gl.TEXTURE_2D, 1, format, width, height);
            return texture;
        }

        // Everything the context holds, made anew when a lost context comes back.
        function set_up() {
            program = gl.createProgram();
            gl.attachShader(program, compiled(gl.VERTEX_SHADER, vertex_source));
            gl.attachShader(program, compiled(gl.FRAGMENT_SHADER, fragment_source));
            gl.linkProgram(program);
            if (!gl.getProgramParameter(program, gl.LINK_STATUS) && !gl.isContextLost()) {
                throw new Error('the picture shaders do not link: ' + gl.getProgramInfoLog(program));
            }
            gl.useProgram(program);
            gl.uniform1i(gl.getUniformLocation(program, 'frame_indices'), 0);
            gl.uniform1i(gl.getUniformLocation(program, 'palette'), 1);
            gl.uniform1i(gl.getUniformLocation(program, 'frame_colours'), 2);
            true_colour_location = gl.getUniformLocation(program, 'true_colour');
            gl.uniform1i(gl.getUniformLocation(program, 'sharp'), 1);
            picture_location = gl.getUniformLocation(program, 'picture');
            target_height_location = gl.getUniformLocation(program, 'target_height');
            vga_location = gl.getUniformLocation(program, 'vga');
            gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
            indices_texture = integer_texture(gl.TEXTURE0, gl.R8UI, 320, 200);
            palette_texture = integer_texture(gl.TEXTURE1, gl.RGBA8UI, 256, 1);
            colours_texture = integer_texture(gl.TEXTURE2, gl.RGBA8UI, 320, 200);
        }
        set_up();
        canvas.addEventListener('webglcontextlost', (event) => {
            event.preventDefault();  // asks for it back
            lost = true;
        });
        canvas.addEventListener('webglcontextrestored', () => {
            set_up();
            lost = false;
        });

        // The largest 4:3 rectangle of the canvas, centred (the canvas's box is 4:3 already,
        // its device pixels may be a pixel off).
        function picture_rect(width, height) {
            let w = width, h = height;
            if (width * 3 >= height * 4) w = Math.floor(height * 4 / 3);
            else h = Math.floor(width * 3 / 4);
            return [Math.floor((width - w) / 2), Math.floor((height - h) / 2), w, h];
        }

        function clear() {
            gl.viewport(0, 0, canvas.width, canvas.height);
            gl.clearColor(0, 0, 0, 1);
            gl.clear(gl.COLOR_BUFFER_BIT);
        }

        let uploaded = false;  // the textures hold a frame
        let true_colour = false;  // it is calm's picture
        function draw_uploaded() {
            clear();
            const [x, y, w, h] = picture_rect(canvas.width, canvas.height);
            if (!uploaded || w <= 0 || h <= 0) return;
            gl.viewport(x, canvas.height - y - h, w, h);
            gl.useProgram(program);
            gl.uniform4i(picture_location, x, y, w, h);
            gl.uniform1i(target_height_location, canvas.height);
            // The shader takes the scan lines' look from the picture's rows, as the desktop's does.
            gl.uniform1i(vga_location, vga ? 1 : 0);
            gl.uniform1i(true_colour_location, true_colour ? 1 : 0);
            gl.drawArrays(gl.TRIANGLES, 0, 3);
        }

        return {
            // A new size loses what the canvas showed: the frame on the GPU is drawn again.
            resize(width, height) {
                canvas.width = width;
                canvas.height = height;
                if (!lost) draw_uploaded();
            },
            clear() {
                uploaded = false;
                clear();
            },
            // 'sharp' or 'vga', from the next drawing on (the frame on the GPU is drawn again).
            scale(name) {
                vga = name === 'vga';
                if (!lost) draw_uploaded();
            },
            // indices: 64000 bytes, rows from the top; palette: 256 x RGBA; calm: null, or
            // 64000 x RGBA, drawn instead.
            draw(indices, palette, calm) {
                if (lost) return;
                true_colour = !!calm;
                if (calm) {
                    gl.activeTexture(gl.TEXTURE2);
                    gl.bindTexture(gl.TEXTURE_2D, colours_texture);
                    gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 320, 200, gl.RGBA_INTEGER, gl.UNSIGNED_BYTE, calm);
                }
                gl.activeTexture(gl.TEXTURE0);
                gl.bindTexture(gl.TEXTURE_2D, indices_texture);
                gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 320, 200, gl.RED_INTEGER, gl.UNSIGNED_BYTE, indices);
                gl.activeTexture(gl.TEXTURE1);
                gl.bindTexture(gl.TEXTURE_2D, palette_texture);
                gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 256, 1, gl.RGBA_INTEGER, gl.UNSIGNED_BYTE, palette);
                uploaded = true;
                draw_uploaded();
            },
            // Returns once everything drawn so far is done: a pixel read back comes only then.
            finish() {
                gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
            },
        };
    }

    if (typeof window === 'undefined') {
        // The worker: the canvas comes first, then sizes, clears and frames, in order. Each
        // frame is answered once drawn (taken: the page sends the next only then), and when
        // asked (report) it says which frame it drew last.
        let drawing = null;
        let drawn = -1;
        self.onmessage = (event) => {
            const message = event.data;
            if (message.canvas) {
                drawing = make_drawing(message.canvas);
                return;
            }
            if (message.report) self.postMessage({reported: drawn});
            if (drawing && message.size) drawing.resize(message.size[0], message.size[1]);
            if (drawing && message.clear) drawing.clear();
            if (drawing && message.scaling) drawing.scale(message.scaling);
            if (message.indices) {
                if (drawing) {
                    drawing.draw(new Uint8Array(message.indices), new Uint8Array(message.palette),
                                 message.calm ? new Uint8Array(message.calm) : null);
                }
                drawn = message.number;
                self.postMessage({taken: drawn});
            }
        };
        return;
    }

    const script_url = document.currentScript.src;

    // Lets a throwaway context go at once; whether there was one.
    const lose = (gl) => {
        const extension = gl && gl.getExtension('WEBGL_lose_context');
        if (extension) extension.loseContext();
        return gl !== null;
    };

    // A worker that can draw: OffscreenCanvas with WebGL2 (tried on a throwaway one), and a
    // page that may start one (a page with an opaque origin may not, from the site's script).
    function drawing_worker() {
        if (!HTMLCanvasElement.prototype.transferControlToOffscreen || typeof OffscreenCanvas === 'undefined') {
            return null;
        }
        if (!lose(new OffscreenCanvas(1, 1).getContext('webgl2'))) return null;
        try {
            return new Worker(script_url);
        } catch (error) {
            return null;
        }
    }

    // What a megapixel of the picture costs the WebGL2 of `canvas` to draw, in ms. A browser
    // may name its renderer falsely (WebKitGTK calls every one "Apple GPU") and grant the
    // performance caveat on a software rasteriser: the time it takes tells. Rounds of a few
    // full-size draws waited for, each beside a wait with nothing drawn; the medians'
    // difference, so that what a busy machine adds to every wait (the round trip, the
    // threads' turns) cancels out.
    const probe_size = [1920, 1440];
    const draws_timed = 2;
    const rounds = 3;
    function drawing_ms_per_megapixel(canvas) {
        const drawing = make_drawing(canvas);
        const indices = new Uint8Array(64000);
        const palette = new Uint8Array(1024);
        drawing.resize(probe_size[0], probe_size[1]);
        const timed = (draws) => {
            const began = performance.now();
            for (let i = 0; i < draws; ++i) drawing.draw(indices, palette);
            drawing.finish();
            return performance.now() - began;
        };
        timed(1);  // the shaders compiled and the drawing buffer made
        const drawn = [];
        const waited = [];
        for (let round = 0; round < rounds; ++round) {
            drawn.push(timed(draws_timed));
            waited.push(timed(0));
        }
        const median = (values) => values.sort((x, y) => x - y)[values.length >> 1];
        const megapixels = probe_size[0] * probe_size[1] / 1e6;
        return (median(drawn) - median(waited)) / draws_timed / megapixels;
    }
    // Above this, auto takes the 2D canvas: Mesa's llvmpipe on 15 idle cores takes 2.2 to 2.5,
    // SwiftShader 11, both many times that on a busy machine, which adds next to nothing to a
    // GPU's figure; a GPU slower than this would spend nearly half of each 70 Hz frame on a 4K
    // screen's picture (docs/measurements.md).
    const software_ms_per_megapixel = 1;

    // Why the browser's WebGL2 is not for the picture where the renderer is 'auto': it has
    // none, or it draws on the processor, as the browser says (failIfMajorPerformanceCaveat),
    // its renderer's name does, or its drawing's cost. Null: it runs on a GPU.
    function webgl2_refused() {
        const software = "this browser's WebGL2 draws on the processor, not a GPU";
        const canvas = document.createElement('canvas');
        const gl = canvas.getContext('webgl2', {...context_attributes, failIfMajorPerformanceCaveat: true});
        if (!gl) {
            const any = document.createElement('canvas').getContext('webgl2');
            return lose(any) ? software : 'this browser has no WebGL2';
        }
        const info = gl.getExtension('WEBGL_debug_renderer_info');
        const names = [gl.getParameter(gl.RENDERER), info && gl.getParameter(info.UNMASKED_RENDERER_WEBGL)];
        const on_processor = (name) => software_rasterisers.some((rasteriser) => String(name).includes(rasteriser));
        let cost = null;
        try {
            if (!names.some(on_processor)) cost = drawing_ms_per_megapixel(canvas);
        } catch (error) {
            return "this browser's WebGL2 cannot draw the picture: " + error.message;
        } finally {
            lose(gl);
        }
        if (cost === null) return software;
        if (cost <= software_ms_per_megapixel) return null;
        return "this browser's WebGL2 takes " + cost.toFixed(1) +
            ' ms a megapixel, as a software rasteriser does, not a GPU';
    }

    window.createIntroPresenter = function (canvas, renderer) {
        const refused = renderer === 'gpu' ? null : webgl2_refused();
        if (refused) return refused;
        // The canvas's device pixels, as the browser lays it out (where it says so), so that
        // the picture reaches the screen as drawn.
        let device_size = null;
        const observer = new ResizeObserver((entries) => {
            const entry = entries[entries.length - 1];
            const box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
            device_size = box ? [box.inlineSize, box.blockSize] : null;
        });
        // The browser's own count of device pixels settles how the box's fractions round; where
        // it tells another story than the page's ratio (an emulated device), the ratio wins.
        function wanted_size() {
            const ratio = window.devicePixelRatio || 1;
            const box = canvas.getBoundingClientRect();  // in fractions of CSS pixels
            let [width, height] = [Math.round(box.width * ratio), Math.round(box.height * ratio)];
            if (device_size && Math.abs(device_size[0] - width) <= 1 &&
                Math.abs(device_size[1] - height) <= 1) {
                [width, height] = device_size;
            }
            return [Math.max(1, width), Math.max(1, height)];
        }

        let size = [canvas.width, canvas.height];
        let drawn = -1;  // the last frame drawn on the page's thread
        let worker = null;
        let drawing = null;
        const screen = {name: 'webgl2', onDrawn: null};
        // One frame at a time goes to the worker: the newest of those that come meanwhile waits
        // for it to be taken, the others are never drawn. A worker slower than the display (a
        // software renderer on a busy machine) then shows the newest frame it can, not a
        // queue of older ones that falls ever further behind.
        let in_worker = false;
        let waiting = null;          // the frame's message that waits its turn
        let report_waiting = false;  // a report asked for after that frame
        function post_frame(message) {
            in_worker = true;
            worker.postMessage(message, [message.indices, message.palette].concat(message.calm ? [message.calm] : []));
        }
        worker = drawing_worker();
        if (worker) {
            const offscreen = canvas.transferControlToOffscreen();
            worker.postMessage({canvas: offscreen}, [offscreen]);
            worker.onmessage = (event) => {
                if (event.data.reported !== undefined && screen.onDrawn) screen.onDrawn(event.data.reported);
                if (event.data.taken === undefined) return;
                in_worker = false;
                if (waiting) post_frame(waiting);
                waiting = null;
                if (report_waiting) worker.postMessage({report: true});
                report_waiting = false;
            };
        } else {
            drawing = make_drawing(canvas);
            if (!drawing) return 'this browser has no WebGL2 for the page';
        }
        try {
            observer.observe(canvas, {box: 'device-pixel-content-box'});
        } catch (error) {
            observer.observe(canvas);
        }
        canvas.style.imageRendering = 'pixelated';  // should the sizes still differ

        // The canvas takes its new size and shows its frame again itself: nothing need be
        // drawn anew (false).
        screen.fit = () => {
            const [width, height] = wanted_size();
            if (width === size[0] && height === size[1]) return false;
            size = [width, height];
            if (worker) worker.postMessage({size});
            else drawing.resize(width, height);
            return false;
        };
        screen.clear = () => {
            if (worker) {
                waiting = null;  // a frame from before the clear
                worker.postMessage({clear: true});
            } else {
                drawing.clear();
            }
        };
        // The shaders take the 320 x 200 picture of mode 13h.
        screen.draw = ({indices, palette, calm}, width, height, number) => {
            if (worker) {
                const message = {indices: indices.slice().buffer, palette: palette.slice().buffer,
                                 calm: calm ? calm.slice().buffer : null, number};
                if (in_worker) waiting = message;
                else post_frame(message);
                return;
            }
            drawing.draw(indices, palette, calm);
            drawn = number;
        };
        screen.scale = (name) => {
            if (worker) worker.postMessage({scaling: name});
            else drawing.scale(name);
        };
        // onDrawn hears of the last frame drawn, once the one waiting is drawn too.
        screen.report = () => {
            if (worker && waiting) report_waiting = true;
            else if (worker) worker.postMessage({report: true});
            else if (screen.onDrawn) screen.onDrawn(drawn);
        };
        // The canvas's own pixels: what it was last given.
        screen.size = () => size.slice();
        return screen;
    };
})();
