#!/usr/bin/env python3
"""A stand-in for a card merchant service's gateway on 127.0.0.1.

    fake_gateway.py RECORD PORT_FILE [TRANSACTION_KEY]

Listens on a free port of 127.0.0.1, writes the port number to PORT_FILE once
it listens, and appends every form posted to it to RECORD as one JSON line
{"path": ..., "fields": {name: value}, "fingerprint": ...}; answers each with
a small page.

Like the real service, it checks the fingerprint the store signs the amount
with: x_fp_hash must be the HMAC-MD5 (hex) of
"x_Login^x_fp_sequence^x_fp_timestamp^x_Amount^" keyed with the merchant's
transaction key, and x_fp_timestamp within an hour of now. "fingerprint" is
"valid", "invalid" (a changed amount, a wrong key, a stale time stamp) or
"missing"; a form whose fingerprint is not valid is answered with 403 and a
page that says the transaction was refused. Without TRANSACTION_KEY nothing
can be valid.
"""
import hashlib
import hmac
import http.server
import json
import os
import sys
import time
import urllib.parse

PAGE = (b'<!DOCTYPE html><html><head><title>Payment Gateway</title></head>'
        b'<body><h1>Enter your card</h1><p>The order was received.</p></body></html>')
REFUSED = (b'<!DOCTYPE html><html><head><title>Payment Gateway</title></head>'
           b'<body><h1>Transaction refused</h1><p>The fingerprint does not match the order.</p></body></html>')

TRANSACTION_KEY = sys.argv[3] if len(sys.argv) > 3 else None


def fingerprint(fields):
    """How the fingerprint of a posted form checks out."""
    names = ('x_fp_hash', 'x_fp_sequence', 'x_fp_timestamp')
    if not all(fields.get(name) for name in names):
        return 'missing'
    if not TRANSACTION_KEY:
        return 'invalid'
    text = '^'.join([fields.get('x_Login', ''), fields['x_fp_sequence'], fields['x_fp_timestamp'],
                     fields.get('x_Amount', '')]) + '^'
    expected = hmac.new(TRANSACTION_KEY.encode('utf-8'), text.encode('utf-8'), hashlib.md5).hexdigest()
    if not hmac.compare_digest(expected, fields['x_fp_hash'].lower()):
        return 'invalid'
    try:
        stamp = int(fields['x_fp_timestamp'])
    except ValueError:
        return 'invalid'
    return 'valid' if abs(time.time() - stamp) <= 3600 else 'invalid'


class Gateway(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get('Content-Length') or 0)
        body = self.rfile.read(length).decode('utf-8', 'replace')
        fields = dict(urllib.parse.parse_qsl(body, keep_blank_values=True))
        checked = fingerprint(fields)
        with open(sys.argv[1], 'a', encoding='utf-8') as record:
            record.write(json.dumps({'path': self.path, 'fields': fields, 'fingerprint': checked}) + '\n')
        if checked == 'valid':
            self.answer(200, PAGE)
        else:
            self.answer(403, REFUSED)

    def do_GET(self):
        self.answer(200, PAGE)

    def answer(self, status, page):
        self.send_response(status)
        self.send_header('Content-Type', 'text/html; charset=utf-8')
        self.send_header('Content-Length', str(len(page)))
        self.end_headers()
        self.wfile.write(page)

    def log_message(self, *args):
        pass


def main():
    server = http.server.HTTPServer(('127.0.0.1', 0), Gateway)
    port_file = sys.argv[2]
    with open(port_file + '.new', 'w', encoding='ascii') as out:
        out.write(str(server.server_address[1]))
    os.rename(port_file + '.new', port_file)
    server.serve_forever()


if __name__ == '__main__':
    main()
