#!/usr/bin/env bash
# Checks that each shipped Windows exe runs on the processors the README promises: every P6-class
# x86 processor from the Pentium Pro on. The compiler's default (-march=pentiumpro) and the static
# runtime it links (libstdc++, libgcc, libmingwex, built the same way) use CMOV, FCMOV and FCOMI;
# nothing may need MMX, SSE or anything later, which a Pentium Pro lacks.
#   tests/release/check_cpu_floor.sh [--symbols-from FOLDER] EXE...
# It reads the code of the .text section as objdump disassembles it, leaving out the exception
# tables that the MinGW link places there, which are data, and code chosen by CPUID (below).
# Both are found by their symbols, which a shipped exe has lost to stripping: with --symbols-from,
# each exe's code is read from the exe of its name in FOLDER (the build's, before stripping),
# once its .text section is found to hold the very same bytes at the same address.
set -euo pipefail
objdump=i686-w64-mingw32-objdump
objcopy=i686-w64-mingw32-objcopy
symbols_from=
if [[ ${1-} == --symbols-from ]]; then
    symbols_from=$2
    shift 2
fi

(($# > 0)) || {
    echo "usage: tests/release/check_cpu_floor.sh [--symbols-from FOLDER] EXE..." >&2
    exit 2
}
command -v "$objdump" >/dev/null || {
    echo "cpu floor: $objdump is missing (binutils-mingw-w64-i686)" >&2
    exit 2
}

# Any operand in an MMX, SSE or AVX register, or a mask register; then the instructions beyond
# the Pentium Pro that name none: MMX and SSE state and cache control, SSE3's x87 fisttp, the
# bit manipulation sets, and the system calls and state saves of later processors. Not tzcnt:
# the compiler writes it for a count of trailing zeros of a number known not to be 0, and a
# processor without it runs the same bytes as bsf, with the same result.
beyond_floor='%(mm[0-7]|[xyz]mm[0-9]+|k[0-7])([^0-9a-z]|$)'
beyond_floor+='|^(emms|femms|ldmxcsr|stmxcsr|[slm]fence|clflush(opt)?|clwb|prefetch[a-z0-9]*'
beyond_floor+='|movnti|fisttp[lqs]?|popcnt[wlq]?|lzcnt[wlq]?|movbe[wlq]?|crc32[bwlq]?'
beyond_floor+='|andn|bextr|blsi|blsmsk|blsr|bzhi|mulx|pdep|pext|rorx|sarx|shlx|shrx|adcx|adox'
beyond_floor+='|rdrand|rdseed|rdtscp|rdpid|xgetbv|xsetbv|xsave[a-z0-9]*|xrstor[a-z0-9]*'
beyond_floor+='|fxsave|fxrstor|sysenter|sysexit|syscall|sysret|monitor|mwait)( |$)'

# Code that runs only once CPUID has said the processor has what it uses: libstdc++'s sources of
# std::random_device, which it picks by CPUID's answer, falling back to the system's.
dispatched='_ZNSt12_GLOBAL__N_1(12__x86_rdrand|12__x86_rdseed|19__x86_rdseed_rdrand)EPv'

# address<TAB>mnemonic and operands, for each instruction of the exe's code that may run on any
# processor.
instructions_of() {
    "$objdump" -d --no-show-raw-insn -j .text "$1" | awk -F'\t' -v dispatched="$dispatched" '
        /^[0-9a-f]+ <.*>:$/ { skip = ($0 ~ /<\.gcc_except_table>:$/ || $0 ~ dispatched); next }
        !skip && NF >= 2 && $1 ~ /^ *[0-9a-f]+:$/ { sub(/^ +/, "", $1); print $1 "\t" $2 }'
}

# The .text section's address and bytes, to tell that two exes hold the same code.
text_of() {
    "$objdump" -h "$1" | awk '$2 == ".text" { print $4 }'
    "$objcopy" -O binary --only-section=.text "$1" /dev/stdout | sha256sum
}

# The exe whose symbols tell the code of exe apart: itself, or its unstripped twin.
readable_twin_of() {
    local twin
    [[ -n $symbols_from ]] || {
        echo "$1"
        return
    }
    twin=$symbols_from/$(basename "$1")
    [[ -f $twin && "$(text_of "$twin")" == "$(text_of "$1")" ]] || return 1
    echo "$twin"
}

failures=0
for exe in "$@"; do
    name=$(basename "$exe")
    readable=$(readable_twin_of "$exe") || {
        echo "cpu floor: $name: no exe of the same code in $symbols_from to read its symbols from" >&2
        failures=$((failures + 1))
        continue
    }
    code=$(instructions_of "$readable")
    [[ -n $code ]] || {
        echo "cpu floor: $name: no code read from its .text section" >&2
        failures=$((failures + 1))
        continue
    }
    offending=$(awk -F'\t' -v beyond="$beyond_floor" '$2 ~ beyond' <<<"$code")
    if [[ -n $offending ]]; then
        echo "cpu floor: $name holds $(wc -l <<<"$offending") instructions a Pentium Pro lacks," \
            "the first at $(head -n 1 <<<"$offending" | tr '\t' ' ')" >&2
        failures=$((failures + 1))
    fi
done
((failures == 0)) || exit 1
names=()
for exe in "$@"; do names+=("$(basename "$exe")"); done
echo "cpu floor: ${names[*]} need no instruction beyond the Pentium Pro's"
