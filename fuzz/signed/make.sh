#!/usr/bin/env bash
# Makes the signed seed of the signature fuzz target: the smallest 64-bit Windows program, signed
# by a publisher under an authority of its own (both valid for a hundred years), and that
# authority as the anchor the target trusts. Run once; the results are committed.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
x86_64-w64-mingw32-gcc -nostdlib -s -Wl,-e,entry -o "$work/seed.exe" ../../tests/data/system/entry.c
ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
openssl req -x509 "${ec[@]}" -keyout "$work/ca.key" -out anchor.pem -days 36500 \
    -subj "/CN=Kuvero Fuzz Authority" -addext "keyUsage=critical,keyCertSign"
openssl req "${ec[@]}" -keyout "$work/signer.key" -out "$work/signer.csr" \
    -subj "/O=Kuvero Fuzz/CN=Kuvero Fuzz Setup"
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' \
    > "$work/signer.ext"
openssl x509 -req -in "$work/signer.csr" -CA anchor.pem -CAkey "$work/ca.key" -CAcreateserial -CAserial "$work/ca.srl" \
    -out "$work/signer.pem" -days 36500 -extfile "$work/signer.ext"
rm -f setup.exe
osslsigncode sign -certs "$work/signer.pem" -key "$work/signer.key" -h sha256 \
    -in "$work/seed.exe" -out setup.exe
