"""The Python side of bench/python/run: an IGC file verified CALLS times with logtools,
one call after another and on THREADS threads of a ThreadPoolExecutor, for ROUNDS rounds
each; prints one line per round: "serial SECONDS CPU-SECONDS" or "threads SECONDS
CPU-SECONDS", the second the process's processor time over the round. Every call must
pass, or the time would measure an early failure.

    python verify_bench.py KEYS IGC CALLS ROUNDS THREADS
"""

import os
import sys
import time
from concurrent.futures import ThreadPoolExecutor

import logtools


def main() -> None:
    keys_path, igc_path, calls, rounds, threads = sys.argv[1], sys.argv[2], *map(int, sys.argv[3:6])
    keys = logtools.TrustedKeys.from_file(keys_path)
    with open(igc_path, "rb") as file:
        data = file.read()
    name = os.path.basename(igc_path)

    def verified(_: int) -> None:
        verdict = logtools.verify(data, name, keys)
        if verdict.exit_code != 0:
            raise SystemExit(f"verify_bench: {igc_path} did not pass: {verdict.message_en}")

    verified(0)
    for _ in range(rounds):
        start, processor = time.perf_counter(), time.process_time()
        for call in range(calls):
            verified(call)
        print(f"serial {time.perf_counter() - start:.6f} {time.process_time() - processor:.6f}", flush=True)
    if threads < 2:
        return
    with ThreadPoolExecutor(max_workers=threads) as pool:
        list(pool.map(verified, range(threads)))
        for _ in range(rounds):
            start, processor = time.perf_counter(), time.process_time()
            list(pool.map(verified, range(calls)))
            print(f"threads {time.perf_counter() - start:.6f} {time.process_time() - processor:.6f}", flush=True)


if __name__ == "__main__":
    main()
