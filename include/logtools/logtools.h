/*
 * logtools: converting and verifying signed glider flight logs from C or any language
 * that can call C.
 *
 * The calls do what the programs do, on bytes the caller read and with the keys the
 * caller trusts: logtools_convert is logtrans for one flight container (and the task
 * container beside it), logtools_verify is logverif for one IGC file. Each returns a
 * handle that holds everything the run produced: the exit code the program would end
 * with, the bytes it would write on standard output and standard error (code page 437,
 * byte for byte; what the programs say about their key file aside, since the caller reads
 * the keys), the IGC file, the warnings and, for a verification, the verdict as JSON, the
 * line that differs and the fixes. Nothing is printed, no file is written, the
 * process never ends from inside, and no exception or other C++ construct crosses this
 * header.
 *
 * Handles are independent of each other and of any global state. What a handle holds
 * does not change after it is returned (a verdict's JSON and fixes are made on the first
 * call that asks for them, once), so it may be read from several threads at once; calls
 * on different inputs may run at the same time on different threads, and one set of
 * keys may serve all of them. Each handle is freed with its own _free call, which
 * accepts NULL. Every accessor accepts NULL and then returns 0, -1 or NULL as it says.
 *
 * A text returned as pointer and length stays valid until its handle is freed; the
 * length counts its bytes (the byte after the last is always a NUL, so a text without
 * NUL bytes may also be used as a C string). Where `length` is NULL it is not stored.
 *
 * The version of the header is LOGTOOLS_VERSION; logtools_version() gives that of the
 * library linked, which is the same for a program built and run with one installation.
 */
#ifndef LOGTOOLS_LOGTOOLS_H
#define LOGTOOLS_LOGTOOLS_H

#include <stddef.h>
#include <stdint.h>

#define LOGTOOLS_VERSION_MAJOR 1
#define LOGTOOLS_VERSION_MINOR 9
#define LOGTOOLS_VERSION_PATCH 1
#define LOGTOOLS_VERSION "1.9.1"

#if defined(__GNUC__)
#define LOGTOOLS_API __attribute__((visibility("default")))
#else
#define LOGTOOLS_API
#endif

#if defined(__cplusplus) && __cplusplus >= 201103L
#define LOGTOOLS_NOEXCEPT noexcept
#else
#define LOGTOOLS_NOEXCEPT
#endif

#if defined(__cplusplus)
extern "C" {
#endif

/* "MAJOR.MINOR.PATCH" of the library linked; a static text. */
LOGTOOLS_API const char* logtools_version(void) LOGTOOLS_NOEXCEPT;

/*
 * The exit codes of both programs, as logtools_conversion_exit_code and
 * logtools_verdict_exit_code return them.
 */
enum {
    LOGTOOLS_EXIT_OK = 0,
    LOGTOOLS_EXIT_NO_MEMORY = 1,
    LOGTOOLS_EXIT_UNKNOWN_TAG = 2, /* a container tag, or a line's first character */
    LOGTOOLS_EXIT_USAGE = 3,
    LOGTOOLS_EXIT_CANNOT_OPEN = 4,
    LOGTOOLS_EXIT_BAD_NAME = 5,       /* not a flight file name */
    LOGTOOLS_EXIT_WRONG_FORMAT = 6,   /* not a flight container */
    LOGTOOLS_EXIT_CANNOT_DECRYPT = 7, /* a key not trusted, or a signature that does not decrypt */
    LOGTOOLS_EXIT_CANNOT_WRITE = 8,
    LOGTOOLS_EXIT_FLIGHT_CHANGED = 9, /* the flight data (or, converting, the task) were changed */
    LOGTOOLS_EXIT_TASK_CHANGED = 10,  /* verifying: the task declaration was changed */
    LOGTOOLS_EXIT_UNKNOWN_RECORD_KIND = 11,
    LOGTOOLS_EXIT_TOO_LARGE = 12,
    LOGTOOLS_EXIT_OUTPUT_IS_INPUT = 13, /* converting: the flight's name ends in .igc */
    LOGTOOLS_EXIT_TASK_NOT_TEXT = 14,
    LOGTOOLS_EXIT_CANNOT_READ = 15,           /* a read of an input file failed */
    LOGTOOLS_EXIT_CONSOLE_FAILED = 16,        /* the programs only: standard output could not be written */
    LOGTOOLS_EXIT_NOT_IN_COLUMNS = 17,        /* converting: a signed value wider than its column; no file */
    LOGTOOLS_EXIT_FLIGHT_NOT_CHECKABLE = 18,  /* converting: written, but logverif cannot check the flight */
    LOGTOOLS_EXIT_TASK_NOT_CHECKABLE = 19,    /* converting: written, but logverif cannot check the task */
    LOGTOOLS_EXIT_TASK_OF_ANOTHER_FLIGHT = 20 /* converting: the task is not this flight's; written without it */
};

/* Why a key file could not be read. */
typedef enum logtools_status {
    LOGTOOLS_STATUS_OK = 0,
    LOGTOOLS_STATUS_INVALID_ARGUMENT = 1, /* a NULL pointer where a value is needed */
    LOGTOOLS_STATUS_CANNOT_OPEN = 2,      /* not there, or no permission */
    LOGTOOLS_STATUS_NOT_REGULAR = 3,      /* a folder, a device, a pipe */
    LOGTOOLS_STATUS_READ_ERROR = 4,       /* the system failed a read */
    LOGTOOLS_STATUS_TOO_LARGE = 5,        /* larger than LOGTOOLS_MAX_KEY_FILE_BYTES */
    LOGTOOLS_STATUS_NO_MEMORY = 6
} logtools_status;

/* ---- trusted keys ------------------------------------------------------------------ */

/* The largest key file logtools_keys_from_file reads, as the programs. */
#define LOGTOOLS_MAX_KEY_FILE_BYTES (4u << 20)

/*
 * A set of trusted public keys, read from the text of a trusted-keys file (the form the
 * programs read: one "<modulus> <exponent> [label]" line per key, hexadecimal, '#'
 * comments). A line of another form is skipped and never makes a key trusted; each such
 * line is told in logtools_keys_warnings.
 */
typedef struct logtools_keys logtools_keys;

/*
 * The keys in `length` bytes of `text` (not NUL-terminated necessarily). A text without
 * a single key gives an empty set, which trusts nothing. NULL only when memory runs out
 * or when `text` is NULL and `length` is not 0.
 */
LOGTOOLS_API logtools_keys* logtools_keys_from_text(const char* text, size_t length) LOGTOOLS_NOEXCEPT;

/*
 * The keys of the regular file at `path`. NULL when it cannot be read, with the reason
 * stored in `*status` (when `status` is not NULL; LOGTOOLS_STATUS_OK on success). A file
 * without a key gives an empty set.
 */
LOGTOOLS_API logtools_keys* logtools_keys_from_file(const char* path, logtools_status* status) LOGTOOLS_NOEXCEPT;

/* How many keys the set trusts; 0 for NULL. */
LOGTOOLS_API size_t logtools_keys_count(const logtools_keys* keys) LOGTOOLS_NOEXCEPT;

/*
 * One line per skipped line of the key text, as the programs print them on standard
 * error (German, code page 437, each ending in "\n", naming the file and the line
 * number; "-" stands for the file of a text). Empty when no line was skipped.
 */
LOGTOOLS_API const char* logtools_keys_warnings(const logtools_keys* keys, size_t* length) LOGTOOLS_NOEXCEPT;

LOGTOOLS_API void logtools_keys_free(logtools_keys* keys) LOGTOOLS_NOEXCEPT;

/* ---- verifying --------------------------------------------------------------------- */

/*
 * One fix of a flight that passed, in the order the flight holds them (photo marks
 * among them). A fixed layout of 32 bytes.
 */
typedef struct logtools_fix {
    double latitude;           /* degrees, south negative */
    double longitude;          /* degrees, west negative */
    uint32_t seconds_of_day;   /* UTC */
    int16_t pressure_altitude; /* metres */
    int16_t gps_altitude;      /* metres; 0 unless has_gps_altitude */
    uint8_t has_gps_altitude;  /* 1 in the extended form of the flight, which records it */
    uint8_t valid;             /* 1 for a 3-D fix */
    uint8_t event_mark;        /* 1 for a photo mark (a pilot event) at this fix */
    uint8_t reserved[5];       /* 0 */
} logtools_fix;

/* What logverif finds in one IGC file. */
typedef struct logtools_verdict logtools_verdict;

/*
 * Verifies the `size` bytes at `data` (NULL allowed for size 0) as the IGC file named
 * `file_name` (the name as logverif is given it: a flight file name of either form, with
 * or without a folder before it), trusting `keys` (NULL: no key is trusted). NULL only
 * when `file_name` is NULL, `data` is NULL with a size, or memory runs out; every
 * verdict about the file, also a refusal of its name, comes as a handle.
 */
LOGTOOLS_API logtools_verdict* logtools_verify(const uint8_t* data, size_t size, const char* file_name,
                                               const logtools_keys* keys) LOGTOOLS_NOEXCEPT;

/*
 * A verifier: what logtools_verify does, with the memory of one verification kept for the
 * next (since 1.9.1). A program that checks many files verifies them through one verifier;
 * each call then takes a spare state of it instead of memory fresh from the system. The
 * verdicts are the same as logtools_verify's and independent of the verifier: each may be
 * kept, read and freed as any other, also after the verifier is freed (a verdict of a file
 * that passed holds its state until it is freed, which then goes back to the verifier).
 * One verifier may serve calls on several threads at once.
 */
typedef struct logtools_verifier logtools_verifier;

/* A new verifier; NULL when memory runs out. */
LOGTOOLS_API logtools_verifier* logtools_verifier_new(void) LOGTOOLS_NOEXCEPT;

/*
 * logtools_verify through `verifier`; with a NULL verifier, the same as logtools_verify.
 */
LOGTOOLS_API logtools_verdict* logtools_verifier_verify(logtools_verifier* verifier, const uint8_t* data, size_t size,
                                                        const char* file_name,
                                                        const logtools_keys* keys) LOGTOOLS_NOEXCEPT;

LOGTOOLS_API void logtools_verifier_free(logtools_verifier* verifier) LOGTOOLS_NOEXCEPT;

/* The exit code logverif ends with for the file (LOGTOOLS_EXIT_...); -1 for NULL. */
LOGTOOLS_API int logtools_verdict_exit_code(const logtools_verdict* verdict) LOGTOOLS_NOEXCEPT;

/*
 * "PASSED" (exit code 0), "FAILED" (the flight or the task was changed) or "ERROR" (the
 * file could not be checked); a NUL-terminated text, NULL for NULL.
 */
LOGTOOLS_API const char* logtools_verdict_result(const logtools_verdict* verdict) LOGTOOLS_NOEXCEPT;

/* What logverif writes on standard output and on standard error (code page 437). */
LOGTOOLS_API const char* logtools_verdict_stdout(const logtools_verdict* verdict, size_t* length) LOGTOOLS_NOEXCEPT;
LOGTOOLS_API const char* logtools_verdict_stderr(const logtools_verdict* verdict, size_t* length) LOGTOOLS_NOEXCEPT;

/*
 * The verdict as one JSON object (UTF-8, one line, no line end), the one JSON form of a
 * verdict the project has (the web module hands over the same): the file's name, the
 * result word, the exit code, the message in German and in English, the line that
 * differs, the warnings and, for a file that passed, what the signatures cover (date,
 * serial number, maker, pilot, glider, task points, record count, first and last fix).
 * Made on the first call for it; NULL (length 0) when memory runs out then.
 */
LOGTOOLS_API const char* logtools_verdict_json(const logtools_verdict* verdict, size_t* length) LOGTOOLS_NOEXCEPT;

/*
 * The line a changed file is told by: its number counted from 1 over all lines of the
 * file, 0 when the verdict names no line; and the line the file should hold there, as
 * logtrans writes it (code page 437, without its line end; empty for a line too many).
 */
LOGTOOLS_API uint32_t logtools_verdict_line_number(const logtools_verdict* verdict) LOGTOOLS_NOEXCEPT;
LOGTOOLS_API const char* logtools_verdict_line_expected(const logtools_verdict* verdict,
                                                        size_t* length) LOGTOOLS_NOEXCEPT;

/*
 * The warnings beside the verdict, in the order told: each has a code name a program
 * can act on ("renamed_file": the name gives another date, serial number or flight of
 * the day than the file) and its text as printed on standard error (German, code page
 * 437, no line end). For an index at or past the count the texts are NULL.
 */
LOGTOOLS_API size_t logtools_verdict_warning_count(const logtools_verdict* verdict) LOGTOOLS_NOEXCEPT;
LOGTOOLS_API const char* logtools_verdict_warning_code(const logtools_verdict* verdict, size_t index) LOGTOOLS_NOEXCEPT;
LOGTOOLS_API const char* logtools_verdict_warning_text(const logtools_verdict* verdict, size_t index,
                                                       size_t* length) LOGTOOLS_NOEXCEPT;

/*
 * The fixes of a file that passed, `*count` of them (stored when `count` is not NULL); no
 * fixes (NULL, count 0) for any other verdict, and when memory runs out as they are read
 * from the verdict's records on the first call for them.
 */
LOGTOOLS_API const logtools_fix* logtools_verdict_fixes(const logtools_verdict* verdict,
                                                        size_t* count) LOGTOOLS_NOEXCEPT;

LOGTOOLS_API void logtools_verdict_free(logtools_verdict* verdict) LOGTOOLS_NOEXCEPT;

/* ---- converting -------------------------------------------------------------------- */

/* What logtrans makes of one flight container. */
typedef struct logtools_conversion logtools_conversion;

/*
 * Converts the `flight_size` bytes at `flight` (NULL allowed for size 0) as the flight
 * container named `flight_name` (the argument logtrans is given: a short flight file
 * name such as "91JD0011.dsf", with or without a folder before it), with the task
 * container's `task_size` bytes at `task` (NULL: there is no task container, as when
 * logtrans finds none beside the flight; an empty task container is any other pointer
 * with size 0), trusting `keys` (NULL: no key is trusted). The console names the task
 * container by the name logtrans derives from the flight's. NULL only when `flight_name`
 * is NULL, `flight` is NULL with a size, or memory runs out.
 */
LOGTOOLS_API logtools_conversion* logtools_convert(const uint8_t* flight, size_t flight_size, const uint8_t* task,
                                                   size_t task_size, const char* flight_name,
                                                   const logtools_keys* keys) LOGTOOLS_NOEXCEPT;

/* The exit code logtrans ends with (LOGTOOLS_EXIT_...); -1 for NULL. */
LOGTOOLS_API int logtools_conversion_exit_code(const logtools_conversion* conversion) LOGTOOLS_NOEXCEPT;

/*
 * The IGC file's bytes, exactly as logtrans writes them (CR LF line ends); NULL (length
 * 0) when logtrans writes no file: it writes one for the exit code 0, and for 18, 19 and
 * 20, which say what logverif cannot check in it or that the task was left out.
 */
LOGTOOLS_API const uint8_t* logtools_conversion_igc(const logtools_conversion* conversion,
                                                    size_t* length) LOGTOOLS_NOEXCEPT;

/*
 * The name logtrans gives the IGC file: the flight's name with the extension ".igc";
 * empty when the flight's name was refused. A NUL-terminated text, NULL for NULL.
 */
LOGTOOLS_API const char* logtools_conversion_igc_name(const logtools_conversion* conversion) LOGTOOLS_NOEXCEPT;

/* What logtrans writes on standard output and on standard error (code page 437). */
LOGTOOLS_API const char* logtools_conversion_stdout(const logtools_conversion* conversion,
                                                    size_t* length) LOGTOOLS_NOEXCEPT;
LOGTOOLS_API const char* logtools_conversion_stderr(const logtools_conversion* conversion,
                                                    size_t* length) LOGTOOLS_NOEXCEPT;

/*
 * The warnings of the conversion, as for a verdict; the code name "wide_key": the key is
 * wider than the IGC file's G records carry, so logverif cannot check the file written.
 */
LOGTOOLS_API size_t logtools_conversion_warning_count(const logtools_conversion* conversion) LOGTOOLS_NOEXCEPT;
LOGTOOLS_API const char* logtools_conversion_warning_code(const logtools_conversion* conversion,
                                                          size_t index) LOGTOOLS_NOEXCEPT;
LOGTOOLS_API const char* logtools_conversion_warning_text(const logtools_conversion* conversion, size_t index,
                                                          size_t* length) LOGTOOLS_NOEXCEPT;

LOGTOOLS_API void logtools_conversion_free(logtools_conversion* conversion) LOGTOOLS_NOEXCEPT;

#if defined(__cplusplus)
}
#endif

#endif /* LOGTOOLS_LOGTOOLS_H */
