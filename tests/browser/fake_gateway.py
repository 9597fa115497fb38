#!/usr/bin/env python3
"""A stand-in for a card merchant service's gateway on 127.0.0.1.

    fake_gateway.py RECORD PORT_FILE

Listens on a free port of 127.0.0.1, writes the port number to PORT_FILE once
it listens, and appends every form posted to it to RECORD as one JSON line
{"path": ..., "fields": {name: value}}; answers each with a small page.
"""
import http.server
import json
import os
import sys
import urllib.parse

PAGE = (b'<!DOCTYPE html><html><head><title>Payment Gateway</title></head>'
        b'<body><h1>Enter your card</h1><p>The order was received.</p></body></html>')


class Gateway(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get('Content-Length') or 0)
        body = self.rfile.read(length).decode('utf-8', 'replace')
        fields = dict(urllib.parse.parse_qsl(body, keep_blank_values=True))
        with open(sys.argv[1], 'a', encoding='utf-8') as record:
            record.write(json.dumps({'path': self.path, 'fields': fields}) + '\n')
        self.answer()

    def do_GET(self):
        self.answer()

    def answer(self):
        self.send_response(200)
        self.send_header('Content-Type', 'text/html; charset=utf-8')
        self.send_header('Content-Length', str(len(PAGE)))
        self.end_headers()
        self.wfile.write(PAGE)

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
