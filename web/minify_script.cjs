// Writes a script of the site with Debian's terser: no comments, no spaces a parser does not
// need, its code compressed where that keeps what it does, and its local names made short
// (names the page shares with other scripts, the properties of its objects and its strings are
// left as they are), so that the site ships the code in about two thirds of the bytes while the
// tree keeps it as it is read. Emscripten's glue (intro.js) goes through it too.
//
//   node minify_script.cjs INPUT OUTPUT
'use strict';

const fs = require('fs');
const {minify} = require('terser');

const [input, output] = process.argv.slice(2);
minify(fs.readFileSync(input, 'utf8'), {compress: true, mangle: true, format: {comments: false}})
    .then((result) => fs.writeFileSync(output, result.code))
    .catch((error) => {
        console.error(input + ': ' + error.message);
        process.exit(1);
    });
