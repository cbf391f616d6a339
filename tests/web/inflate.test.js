// The page's gunzip for engines without DecompressionStream, against Node's
// zlib as the oracle.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const zlib = require('zlib');
const { gunzip } = require('../../web/inflate.js');

// Inputs that take each kind of block: stored (level 0 and data that does not
// compress), fixed codes (short text), dynamic codes (long runs, far and near
// copies), and an empty file.
const random = crypto.randomBytes(70000);
const text = Buffer.from('Orbits: bubbles on growing and shrinking ellipses. '.repeat(3000));
const mixed = Buffer.concat([text, random.subarray(0, 5000), Buffer.alloc(40000, 7), text.subarray(0, 999)]);
// Copies of every length from 3 to 258, from near and far (up to 32 KB
// back), between short runs of random letters: codes of every length and
// distance class.
function copies() {
  let seed = 12345;
  const next = (n) => {
    seed = (seed * 1103515245 + 12345) >>> 0;
    return (seed >>> 8) % n;
  };
  const out = [];
  for (let length = 3; length <= 258; ++length) {
    for (let k = 0; k < 8; ++k) out.push(97 + next(26));
    const distance = 1 + next(Math.min(out.length, length % 2 ? 32768 : 300));
    for (let i = 0; i < length; ++i) out.push(out[out.length - distance]);
    if (out.length < 40000) for (let k = 0; k < 300; ++k) out.push(next(256));
  }
  return Buffer.from(out);
}

const kInputs = [
  ['copies of every length and distance', copies(), 9],
  ['empty', Buffer.alloc(0), 9],
  ['one byte', Buffer.from([42]), 9],
  ['short text, fixed codes', Buffer.from('abcabcabcabd'), 9],
  ['random bytes, stored', random, 9],
  ['text, stored at level 0', text, 0],
  ['text at level 1', text, 1],
  ['mixed at level 9', mixed, 9],
];

test('gunzip gives back what zlib packed, for every kind of block', () => {
  for (const [name, data, level] of kInputs) {
    const out = gunzip(zlib.gzipSync(data, { level }));
    assert.ok(Buffer.from(out).equals(data), name);
  }
});

test('gunzip skips the optional header fields', () => {
  // FEXTRA, FNAME, FCOMMENT and FHCRC, spliced into zlib's plain header.
  const packed = zlib.gzipSync(text);
  const header = Buffer.from(packed.subarray(0, 10));
  header[3] = 4 | 8 | 16 | 2;
  const extra = Buffer.from([3, 0, 1, 2, 3]);
  const fields = Buffer.concat([extra, Buffer.from('name\0comment\0'), Buffer.from([0xab, 0xcd])]);
  const out = gunzip(Buffer.concat([header, fields, packed.subarray(10)]));
  assert.ok(Buffer.from(out).equals(text));
});

test('gunzip refuses a damaged file with an error that names the fault', () => {
  const packed = zlib.gzipSync(mixed);
  const with_ = (change) => {
    const copy = Buffer.from(packed);
    change(copy);
    return copy;
  };
  const cases = [
    ['not gzip', Buffer.from('\0asm\x01\0\0\0 and more bytes'), /not one/],
    ['cut short', packed.subarray(0, packed.length >> 1), /ends early|CRC|shorter|longer/],
    ['a byte changed in the stream', with_((b) => { b[2000] ^= 0x40; }), /deflate stream|CRC|shorter|longer/],
    ['a wrong CRC', with_((b) => { b[b.length - 8] ^= 1; }), /CRC-32/],
    ['a length too small', with_((b) => { b.writeUInt32LE(mixed.length - 1, b.length - 4); }), /longer/],
    ['a length too large', with_((b) => { b.writeUInt32LE(mixed.length + 1, b.length - 4); }), /shorter/],
    ['a reserved block type', Buffer.concat([packed.subarray(0, 10), Buffer.from([0x07]), packed.subarray(-8)]),
      /reserved/],
  ];
  for (const [name, bytes, message] of cases) assert.throws(() => gunzip(bytes), message, name);
});
