"""Reads the X server's window dumps (xwd, 24- and 32-bit TrueColor) and
writes them as PNG, so that a screenshot of the virtual X server can be
compared with the window manager's own snapshots."""
import struct
import zlib


def read_xwd(path):
    """(width, height, rows) with rows a list of bytes objects of RGB triples."""
    with open(path, 'rb') as f:
        data = f.read()
    if len(data) < 100:
        raise ValueError('not a window dump: too short')
    header_size, version = struct.unpack('>II', data[:8])
    if version != 7 or header_size < 100 or header_size > len(data):
        raise ValueError('not a window dump of version 7')
    fields = struct.unpack('>25I', data[:100])
    (_, _, fmt, depth, width, height, _, byte_order, _, _, _, bpp, bpl, _,
     rmask, gmask, bmask, _, _, ncolors) = fields[:20]
    if fmt != 2 or bpp not in (24, 32):
        raise ValueError('only ZPixmap dumps of 24 or 32 bits per pixel are read')
    start = header_size + ncolors * 12
    if start + bpl * height > len(data):
        raise ValueError('the dump is cut short')
    step = bpp // 8

    def shift(mask):
        s = 0
        while mask and not mask & 1:
            mask >>= 1
            s += 1
        return s
    rs, gs, bs = shift(rmask), shift(gmask), shift(bmask)
    order = 'big' if byte_order == 1 else 'little'
    rows = []
    for y in range(height):
        line = data[start + y * bpl:start + y * bpl + width * step]
        out = bytearray(width * 3)
        for x in range(width):
            p = int.from_bytes(line[x * step:x * step + step], order)
            out[3 * x] = (p & rmask) >> rs
            out[3 * x + 1] = (p & gmask) >> gs
            out[3 * x + 2] = (p & bmask) >> bs
        rows.append(bytes(out))
    return width, height, rows


def crop(image, left, top, width, height):
    w, h, rows = image
    if left < 0 or top < 0 or left + width > w or top + height > h:
        raise ValueError('crop outside the picture')
    return width, height, [r[3 * left:3 * (left + width)] for r in rows[top:top + height]]


def write_png(path, image):
    width, height, rows = image

    def chunk(kind, body):
        c = struct.pack('>I', len(body)) + kind + body
        return c + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
    raw = b''.join(b'\0' + r for r in rows)
    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 6))
    png += chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def read_png_rgb(path):
    """(width, height, rows) of an 8-bit RGB or RGBA PNG without interlacing."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG file')
    pos, idat, width, height, kind = 8, b'', 0, 0, 2
    while pos < len(data):
        n, = struct.unpack('>I', data[pos:pos + 4])
        tag, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if tag == b'IHDR':
            width, height, bits, kind, _, _, lace = struct.unpack('>IIBBBBB', body)
            if bits != 8 or kind not in (2, 6) or lace:
                raise ValueError('only 8-bit RGB or RGBA PNG files are read')
        elif tag == b'IDAT':
            idat += body
    step = 3 if kind == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = prev[i]
            c = prev[i - step] if i >= step else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        rows.append(bytes(line) if step == 3 else bytes(
            v for x in range(width) for v in line[4 * x:4 * x + 3]))
    return width, height, rows
