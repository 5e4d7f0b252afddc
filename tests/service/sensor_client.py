#!/usr/bin/env python3
"""An independent DCE/RPC client (impacket) for the loader service's tests.

    sensor_client.py call PORT SHAREHEX        one call of procedure 0
    sensor_client.py stop PORT                 one call of procedure 1
    sensor_client.py bad PORT SHARE EXPECTHEX  malformed input, then a good call
    sensor_client.py load PORT SHARE EXPECTHEX CLIENTS CALLS

call and stop print "response HEX" or "fault NAME"; bad and load print
"FAIL ..." lines and then "N failures".
"""
import socket
import struct
import sys
import threading

from impacket import uuid as iuuid
from impacket.dcerpc.v5 import rpcrt, transport

SENSOR = ('704d3ef4-f563-4eb1-bd99-5bd8835679f4', '1.0')
OTHER = ('704d3ef4-f563-4eb1-bd99-5bd8835679f5', '1.0')
NDR = ('8a885d04-1ceb-11c9-9fe8-08002b104860', '2.0')


def pad4(b):
    return b + b'\0' * (-len(b) % 4)


def request_stub(chunks, reserved=0):
    """[in] long, each chunk as a 4-aligned count and its bytes, then the empty chunk."""
    out = struct.pack('<l', reserved)
    for c in chunks:
        out = pad4(out) + struct.pack('<L', len(c)) + c
    return pad4(out) + struct.pack('<L', 0)


def connect(port):
    t = transport.DCERPCTransportFactory('ncacn_ip_tcp:127.0.0.1[%d]' % port)
    dce = t.get_dce_rpc()
    dce.connect()
    return dce


def call(port, opnum, stub):
    dce = connect(port)
    try:
        dce.bind(iuuid.uuidtup_to_bin(SENSOR))
        dce.call(opnum, stub)
        try:
            return ('response', dce.recv())
        except rpcrt.DCERPCException as e:
            return ('fault', str(e))
    finally:
        dce.disconnect()


def share_stub(share):
    return request_stub([share + b'\0'])


def raw_bind_pdu(call_id=1, abstract=SENSOR):
    """A bind PDU built by hand: one context of the interface with NDR 2.0."""
    def syntax(u):
        major, minor = u[1].split('.')
        return iuuid.string_to_bin(u[0]) + struct.pack('<HH', int(major), int(minor))
    body = struct.pack('<HHL', 4280, 4280, 0) + struct.pack('<B3x', 1)
    body += struct.pack('<HB', 0, 1) + b'\0' + syntax(abstract) + syntax(NDR)
    header = struct.pack('<BBBB4sHHL', 5, 0, 11, 3, b'\x10\0\0\0', 16 + len(body), 0, call_id)
    return header + body


def raw_request_pdu(stub, call_id=2, frag_len=None):
    body = struct.pack('<LHH', len(stub), 0, 0) + stub
    length = 16 + len(body) if frag_len is None else frag_len
    return struct.pack('<BBBB4sHHL', 5, 0, 0, 3, b'\x10\0\0\0', length, 0, call_id) + body


def read_to_close(s, timeout=10):
    s.settimeout(timeout)
    out = b''
    try:
        while True:
            got = s.recv(65536)
            if not got:
                break
            out += got
    except (socket.timeout, ConnectionError):
        pass
    return out


def recv_some(s, timeout=10):
    s.settimeout(timeout)
    try:
        return s.recv(65536)
    except (socket.timeout, ConnectionError):
        return b''


def bad(port, share, expect):
    failures = []
    good = ('response', expect)

    def still_serving(what):
        got = call(port, 0, share_stub(share))
        if got != good:
            failures.append('%s: then a good call got %r' % (what, got))

    def raw(what, data):
        """Sends bytes and the end; the server may acknowledge a bind, and then
        only fault, refuse or close: it never answers the bad request."""
        s = socket.create_connection(('127.0.0.1', port))
        s.sendall(data)
        s.shutdown(socket.SHUT_WR)
        answer = read_to_close(s)
        s.close()
        types = []
        while len(answer) >= 10:
            types.append(answer[2])
            length = struct.unpack('<H', answer[8:10])[0]
            if length < 16:
                break
            answer = answer[length:]
        if any(t not in (3, 12, 13) for t in types):
            failures.append('%s: the server answered with PDU types %r' % (what, types))
        still_serving(what)

    raw('garbage', b'\xff' * 64)
    raw('wrong version', b'\x04' + raw_bind_pdu()[1:])
    raw('header only', raw_bind_pdu()[:10])
    bind = raw_bind_pdu()
    raw('fragment length past the bytes', bind[:8] + struct.pack('<H', 5000) + bind[10:])
    raw('fragment length below a header', bind[:8] + struct.pack('<H', 8) + bind[10:])
    raw('request before bind', raw_request_pdu(share_stub(share)))
    stub = share_stub(share)
    raw('request with a short fragment length',
        bind + raw_request_pdu(stub, frag_len=20))
    raw('request stub cut short', bind + raw_request_pdu(stub)[:-6])

    # A bind to another interface is refused, and the connection goes on.
    dce = connect(port)
    try:
        dce.bind(iuuid.uuidtup_to_bin(OTHER))
        failures.append('bind to another interface was accepted')
    except rpcrt.DCERPCException as e:
        if 'abstract_syntax_not_supported' not in str(e):
            failures.append('bind to another interface: %s' % e)
    dce.disconnect()
    still_serving('bind to another interface')

    # Procedure numbers past the interface and bad stub data fault.
    got = call(port, 2, b'')
    if got[0] != 'fault' or 'nca_s_op_rng_error' not in got[1]:
        failures.append('opnum 2: %r' % (got,))
    got = call(port, 0, struct.pack('<lL', 0, 3) + b'abc')
    if got[0] != 'fault' or 'rpc_x_bad_stub_data' not in got[1]:
        failures.append('pipe without its end: %r' % (got,))

    # A request past 1000 bytes is cut: the share then names no printer.
    long_share = share + b'x' * 1200
    got = call(port, 0, request_stub([long_share[:700], long_share[700:]]))
    if got != ('response', unknown_reply()):
        failures.append('request past 1000 bytes: %r' % (got,))
    # The share in two chunks is put together, not written over.
    got = call(port, 0, request_stub([share[:2], share[2:] + b'\0']))
    if got != good:
        failures.append('share in two chunks: %r' % (got,))

    # A client that leaves in the middle of its request.
    s = socket.create_connection(('127.0.0.1', port))
    s.sendall(bind)
    recv_some(s)
    whole = raw_request_pdu(stub)
    s.sendall(whole[:len(whole) // 2])
    s.close()
    still_serving('a client that left mid-call')
    return failures


def unknown_reply():
    # The DLL answers an empty printer name with 2 and no output.
    return reply_stub(2, b'')


def reply_stub(result, text):
    reply = struct.pack('<L', result) + text + b'\0'
    return pad4(struct.pack('<L', len(reply)) + reply) + struct.pack('<L', 0)


def load(port, share, expect, clients, calls):
    failures = []
    lock = threading.Lock()
    done = [0]

    def client(i):
        try:
            dce = connect(port)
            dce.bind(iuuid.uuidtup_to_bin(SENSOR))
            for n in range(calls):
                dce.call(0, share_stub(share))
                got = dce.recv()
                with lock:
                    if got != expect:
                        failures.append('client %d call %d: %s' % (i, n, got.hex()))
                    done[0] += 1
            dce.disconnect()
        except Exception as e:  # every failure counts, whatever it is
            with lock:
                failures.append('client %d: %s' % (i, e))

    threads = [threading.Thread(target=client, args=(i,)) for i in range(clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(120)
    if done[0] != clients * calls:
        failures.append('%d of %d calls answered' % (done[0], clients * calls))
    return failures


def main():
    mode, port = sys.argv[1], int(sys.argv[2])
    if mode in ('call', 'stop'):
        stub = share_stub(bytes.fromhex(sys.argv[3])) if mode == 'call' else b''
        kind, value = call(port, 0 if mode == 'call' else 1, stub)
        print(kind, value.hex() if kind == 'response' else value.replace(' ', '_'))
        return 0
    share, expect = sys.argv[3].encode(), bytes.fromhex(sys.argv[4])
    if mode == 'bad':
        failures = bad(port, share, expect)
    else:
        failures = load(port, share, expect, int(sys.argv[5]), int(sys.argv[6]))
    for f in failures:
        print('FAIL', f)
    print('%d failures' % len(failures))
    return 0


if __name__ == '__main__':
    sys.exit(main())
