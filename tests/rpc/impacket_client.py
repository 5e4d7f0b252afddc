#!/usr/bin/env python3
"""The sensor-density server against an independent DCE/RPC client.

impacket binds and calls over TCP with NDR stub data built here by hand from
the encoding rules; the tests' own client makes the same calls over the
Unix-socket named pipe, and both must see the same answers.

    impacket_client.py SERVER CALL
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

from impacket import uuid as iuuid
from impacket.dcerpc.v5 import rpcrt, transport

SENSOR = ('704d3ef4-f563-4eb1-bd99-5bd8835679f4', '1.0')
PIPE = '\\pipe\\pipe_VLIMPACKET'
NCA_OP_RNG_ERROR = 'nca_s_op_rng_error'  # 0x1c010002
BAD_STUB_DATA = 'rpc_x_bad_stub_data'  # 0x6f7


def pad4(b):
    return b + b'\0' * (-len(b) % 4)


def request_stub(reserved, chunks):
    """[in] long, then each chunk as a 4-aligned count and its bytes, then an empty chunk."""
    out = struct.pack('<l', reserved)
    for c in chunks:
        out = pad4(out) + struct.pack('<L', len(c)) + c
    return pad4(out) + struct.pack('<L', 0)


def reply_stub(result, text):
    reply = struct.pack('<L', result) + text + b'\0'
    return pad4(struct.pack('<L', len(reply)) + reply) + struct.pack('<L', 0)


def impacket_call(port, opnum, stub, max_frag=None):
    """('response', bytes) or ('fault', the status's name as impacket reports it)."""
    t = transport.DCERPCTransportFactory('ncacn_ip_tcp:127.0.0.1[%d]' % port)
    dce = t.get_dce_rpc()
    dce.connect()
    try:
        dce.bind(iuuid.uuidtup_to_bin(SENSOR))
        if max_frag:
            dce.set_max_tfrag(max_frag)
        dce.call(opnum, stub)
        try:
            return ('response', dce.recv())
        except rpcrt.DCERPCException as e:
            return ('fault', str(e))
    finally:
        dce.disconnect()


def our_call(caller, protseq, endpoint, opnum, stub):
    out = subprocess.run([caller, protseq, endpoint, str(opnum), stub.hex()], capture_output=True,
                         text=True, timeout=30, check=True).stdout.split()
    if out[0] == 'response':
        return ('response', bytes.fromhex(out[1]) if len(out) > 1 else b'')
    status = int(out[1], 16)
    return ('fault', rpcrt.rpc_status_codes.get(status, '%08x' % status))


def main():
    server, caller = sys.argv[1], sys.argv[2]
    root = tempfile.mkdtemp(prefix='vl-rpc-py-')
    env = dict(os.environ, VL_ROOT=root)
    proc = subprocess.Popen([server, '--tcp', '0', '--np', PIPE], stdout=subprocess.PIPE, env=env,
                            text=True)
    failures = []

    def check(what, got, expected):
        if got != expected:
            failures.append('%s: got %r, expected %r' % (what, got, expected))

    try:
        port = int(proc.stdout.readline().split()[1])
        check('pipe endpoint', proc.stdout.readline().split()[1], PIPE)
        os.environ['VL_ROOT'] = root

        long_request = [b'x' * 500, b'y' * 500, b'z' * 500]
        calls = [
            ('two chunks appended', 0, request_stub(0, [b'PRN', b'1\0']), None,
             ('response', reply_stub(5, b'PRN1'))),
            ('odd chunk lengths', 0, request_stub(-1, [b'a', b'bc', b'def\0']), None,
             ('response', reply_stub(7, b'abcdef'))),
            ('request cut at 1000 bytes, fragmented', 0, request_stub(0, long_request), 1432,
             ('response', reply_stub(1000, b'x' * 500 + b'y' * 11))),
            ('empty pipe', 0, request_stub(0, []), None, ('response', reply_stub(0, b''))),
            ('stop procedure', 1, b'', None, ('response', b'')),
            ('opnum out of range', 2, b'', None, ('fault', NCA_OP_RNG_ERROR)),
            ('pipe without its end', 0, struct.pack('<lL', 0, 3) + b'abc', None,
             ('fault', BAD_STUB_DATA)),
        ]
        for what, opnum, stub, max_frag, expected in calls:
            got = impacket_call(port, opnum, stub, max_frag)
            check('impacket, ' + what, got, expected)
            check('our client on the pipe, ' + what, our_call(caller, 'ncacn_np', PIPE, opnum, stub),
                  got)
            check('our client on TCP, ' + what,
                  our_call(caller, 'ncacn_ip_tcp', str(port), opnum, stub), got)

        # A bind to an interface the server does not have is rejected.
        t = transport.DCERPCTransportFactory('ncacn_ip_tcp:127.0.0.1[%d]' % port)
        dce = t.get_dce_rpc()
        dce.connect()
        try:
            dce.bind(iuuid.uuidtup_to_bin(('704d3ef4-f563-4eb1-bd99-5bd8835679f5', '1.0')))
            failures.append('bind to another interface was accepted')
        except rpcrt.DCERPCException as e:
            check('bind to another interface', 'abstract_syntax_not_supported' in str(e), True)
        dce.disconnect()

        # The manager routine stops the server; the call still gets its reply.
        check('stop request', impacket_call(port, 0, request_stub(0, [b'stop']), None),
              ('response', reply_stub(4, b'stop')))
        check('server exit status', proc.wait(timeout=30), 0)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        shutil.rmtree(root, ignore_errors=True)

    for f in failures:
        print('FAIL', f)
    print('%d failures' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
