// gunzip(bytes): the contents of a gzip file (RFC 1952: one member holding a
// deflate stream, RFC 1951), for engines without DecompressionStream. Throws
// an Error naming the fault when the file is damaged: a bad header, a stream
// that breaks the format or ends early, or contents that do not match the
// length and CRC-32 the file ends with. The page loads it only when the
// engine cannot unpack gzip itself; under Node it is a module.
'use strict';
(function (root) {
  // Lengths 257..285 and distances 0..29: the base and the extra bits of each.
  const kLengthBase = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115,
    131, 163, 195, 227, 258];
  const kLengthExtra = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];
  const kDistanceBase = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537,
    2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577];
  const kDistanceExtra = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12,
    13, 13];
  // The order in which a dynamic block gives the code-length code's lengths.
  const kLengthOrder = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];

  // A canonical Huffman code from its symbols' code lengths (0: unused): how
  // many codes each length has, and the symbols in code order.
  function huffman(lengths) {
    const counts = new Uint16Array(16);
    for (const length of lengths) ++counts[length];
    counts[0] = 0;
    let left = 1;
    for (let length = 1; length < 16; ++length) {
      left = (left << 1) - counts[length];
      if (left < 0) throw new Error('deflate stream: an over-subscribed code');
    }
    const offsets = new Uint16Array(16);
    for (let length = 1; length < 15; ++length) offsets[length + 1] = offsets[length] + counts[length];
    const symbols = new Uint16Array(lengths.length);
    lengths.forEach((length, symbol) => { if (length) symbols[offsets[length]++] = symbol; });
    return { counts, symbols };
  }

  function fixedCodes() {
    const lengths = new Uint8Array(288).fill(8, 0, 144).fill(9, 144, 256).fill(7, 256, 280).fill(8, 280);
    return { literals: huffman(lengths), distances: huffman(new Uint8Array(30).fill(5)) };
  }

  // Decodes the deflate stream from `start` into `out`, which must end up
  // exactly full.
  function inflate(src, start, out) {
    let pos = start, buffer = 0, count = 0, written = 0;
    function bits(n) {
      while (count < n) {
        if (pos >= src.length) throw new Error('deflate stream: it ends early');
        buffer |= src[pos++] << count;
        count += 8;
      }
      const value = buffer & ((1 << n) - 1);
      buffer >>>= n;
      count -= n;
      return value;
    }
    // One symbol, a bit at a time: codes are read from their first bit.
    function decode(code) {
      let value = 0, first = 0, index = 0;
      for (let length = 1; length < 16; ++length) {
        value |= bits(1);
        const n = code.counts[length];
        if (value - first < n) return code.symbols[index + value - first];
        index += n;
        first = (first + n) << 1;
        value <<= 1;
      }
      throw new Error('deflate stream: a code that is not in its table');
    }
    function put(byte) {
      if (written >= out.length) throw new Error('gzip file: the contents are longer than the file says');
      out[written++] = byte;
    }
    let fixed = null;
    for (let last = 0; !last;) {
      last = bits(1);
      const type = bits(2);
      if (type === 0) {
        buffer = 0, count = 0;
        if (pos + 4 > src.length) throw new Error('deflate stream: it ends early');
        const length = src[pos] | (src[pos + 1] << 8);
        if ((length ^ (src[pos + 2] | (src[pos + 3] << 8))) !== 0xffff)
          throw new Error('deflate stream: a stored block with a damaged length');
        pos += 4;
        if (pos + length > src.length) throw new Error('deflate stream: it ends early');
        for (let i = 0; i < length; ++i) put(src[pos + i]);
        pos += length;
        continue;
      }
      let codes;
      if (type === 1) {
        codes = fixed = fixed || fixedCodes();
      } else if (type === 2) {
        const literalCount = bits(5) + 257, distanceCount = bits(5) + 1, lengthCount = bits(4) + 4;
        const lengthLengths = new Uint8Array(19);
        for (let i = 0; i < lengthCount; ++i) lengthLengths[kLengthOrder[i]] = bits(3);
        const lengthCode = huffman(lengthLengths);
        const lengths = new Uint8Array(literalCount + distanceCount);
        for (let i = 0; i < lengths.length;) {
          const symbol = decode(lengthCode);
          if (symbol < 16) {
            lengths[i++] = symbol;
            continue;
          }
          let repeat, value = 0;
          if (symbol === 16) {
            if (i === 0) throw new Error('deflate stream: a repeat with nothing before it');
            value = lengths[i - 1];
            repeat = 3 + bits(2);
          } else {
            repeat = symbol === 17 ? 3 + bits(3) : 11 + bits(7);
          }
          if (i + repeat > lengths.length) throw new Error('deflate stream: more code lengths than codes');
          lengths.fill(value, i, i + repeat);
          i += repeat;
        }
        if (!lengths[256]) throw new Error('deflate stream: a block that cannot end');
        codes = { literals: huffman(lengths.subarray(0, literalCount)), distances: huffman(lengths.subarray(literalCount)) };
      } else {
        throw new Error('deflate stream: a block of the reserved type');
      }
      for (;;) {
        const symbol = decode(codes.literals);
        if (symbol < 256) {
          put(symbol);
          continue;
        }
        if (symbol === 256) break;
        if (symbol > 285) throw new Error('deflate stream: a length code out of range');
        const length = kLengthBase[symbol - 257] + bits(kLengthExtra[symbol - 257]);
        const d = decode(codes.distances);
        if (d > 29) throw new Error('deflate stream: a distance code out of range');
        const distance = kDistanceBase[d] + bits(kDistanceExtra[d]);
        if (distance > written) throw new Error('deflate stream: a distance before the start');
        for (let i = 0; i < length; ++i) put(out[written - distance]);
      }
    }
    if (written !== out.length) throw new Error('gzip file: the contents are shorter than the file says');
  }

  let crcTable = null;
  function crc32(bytes) {
    if (!crcTable) {
      crcTable = new Uint32Array(256);
      for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        crcTable[n] = c;
      }
    }
    let crc = 0xffffffff;
    for (const byte of bytes) crc = crcTable[(crc ^ byte) & 0xff] ^ (crc >>> 8);
    return (crc ^ 0xffffffff) >>> 0;
  }

  function gunzip(bytes) {
    const n = bytes.length;
    if (n < 18 || bytes[0] !== 0x1f || bytes[1] !== 0x8b || bytes[2] !== 8 || bytes[3] & 0xe0)
      throw new Error('gzip file: not one');
    const flags = bytes[3];
    let pos = 10;
    if (flags & 4) pos += 2 + (bytes[pos] | (bytes[pos + 1] << 8));
    for (const flag of [8, 16]) {
      if (flags & flag) {
        while (pos < n && bytes[pos] !== 0) ++pos;
        ++pos;
      }
    }
    if (flags & 2) pos += 2;
    if (pos > n - 8) throw new Error('gzip file: the header runs past its end');
    const word = (at) => (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24)) >>> 0;
    const out = new Uint8Array(word(n - 4));
    inflate(bytes.subarray(0, n - 8), pos, out);
    if (crc32(out) !== word(n - 8)) throw new Error('gzip file: the contents do not match their CRC-32');
    return out;
  }

  if (typeof module === 'object' && module.exports) module.exports = { gunzip };
  else root.orbitsGunzip = gunzip;
})(this);
