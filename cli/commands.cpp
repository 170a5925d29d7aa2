// The command table; help is printed from it.

// project
#include "cli/args.h"
#include "cli/command.h"
#include "cli/output.h"

// project
#include "ostrel/geometry.h"

// std
#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

// POSIX
#include <sys/stat.h>

namespace cli {

namespace {

constexpr std::string_view namesHelp =
    "Names and patterns are typed in the upper-case character set, or the lower-case set\n"
    "with --lowercase. A pattern uses the drive's wildcards: * matches the rest of the\n"
    "name and ? any one character. '#N' is the entry at index N of 'list --json'\n"
    "(counting from 0; quote it, or the shell takes # for a comment). --raw-name HEX is\n"
    "the file whose name bytes are HEX, as rawNameHex of 'list --json' gives them, or\n"
    "the name alone without its fill; it takes the place of NAME, or stands beside the\n"
    "patterns and may be given more than once.";

constexpr std::string_view standardInputHelp =
    "IMAGE may be - to read the image from standard input: a D64, D71 or D81 image, an\n"
    "X64 file, a G64 image, a T64 or Lynx archive, or any of them gzip-compressed, each\n"
    "told by its bytes.";

constexpr std::string_view writesHelp =
    "A changed image is written whole to a new file beside it, which then takes its\n"
    "place. Meanwhile the image is locked: another ostrel writing the same image waits\n"
    "for this one, up to OSTREL_LOCK_TIMEOUT seconds (10 unless set), then gives up and\n"
    "writes nothing; a value that is no number of seconds from 0 to below 86400 is an\n"
    "error of usage (exit status 2), and nothing is read or written. A read-only image\n"
    "is refused, and so is an image with several hard links unless --force is given: the\n"
    "new file would leave its other names with the old disk. An X64 file is changed as\n"
    "the disk behind its header, and the header is written back as it was.";

constexpr std::string_view archivesHelp =
    "IMAGE may name an image inside a zip archive, as archive.zip/folder/disk.d64, or a\n"
    "gzip-compressed image (.d64.gz, .d71.gz, .d81.gz). Such images are only read; a\n"
    "member that would inflate past the largest image is refused unread. IMAGE may also\n"
    "be a G64 image, a T64 tape archive or a Lynx archive (.g64, .t64, .lnx), read as\n"
    "the disk 'ostrel convert' makes of it and never written. What that disk lacks (a\n"
    "G64's sectors that could not be read, an archive's files no disk took) is said on\n"
    "standard error, and the exit status is 1 when the command's result lacks it: a\n"
    "listing without the directory or some files, a file read incomplete.";

constexpr std::string_view jsonHelp =
    "Every object --json prints, field by field, is described in the JSON reference,\n"
    OSTREL_JSON_REFERENCE ". A path that is not valid UTF-8 shows U+FFFD\n"
    "for each invalid sequence, followed by its bytes as numbers (pathBytes; in diff,\n"
    "aPathBytes and bPathBytes). JSON keeps every character of a path; text output and\n"
    "messages show its control characters escaped, ESC as \\e and the others as \\x07.";

constexpr OptionSpec listOptions[] = {{"--json"}, {"--deleted"}, {"--lowercase"}, {"-q"}};
constexpr OptionSpec undeleteOptions[] = {{"--type", true, "prg seq usr rel"}, {"--force"}, {"--lowercase"}};
constexpr OptionSpec bamOptions[] = {{"--json"}};
constexpr OptionSpec newOptions[] = {{"--format", true, "d64 d64x40 d71 d81"}, {"--name", true}, {"--id", true},
                                     {"--force"},        {"--lowercase"},  {"-q"}};
constexpr OptionSpec artOptions[] = {{"--after", true}, {"--first"},         {"--alias", true}, {"--column", true},
                                     {"--export", true}, {"--from", true},     {"--to", true},    {"--force"},
                                     {"--lowercase"},    {"-q"}};
constexpr OptionSpec addOptions[] = {{"--as", true},   {"--as-hex", true}, {"--type", true, "del seq prg usr rel"},
                                     {"--record-length", true}, {"--art-line", true},
                                     {"--replace"},    {"--force"},        {"--lowercase"},
                                     {"-v"},           {"-q"}};
constexpr OptionSpec copyOptions[] = {{"--raw-name", true}, {"--force"}, {"--lowercase"}, {"-v"}, {"-q"}};
constexpr OptionSpec extractOptions[] = {
    {"-o", true, {}, ValueKind::folder}, {"--raw-name", true}, {"--salvage"}, {"--aliases"}, {"--force"}, {"--lowercase"}, {"-q"}};
constexpr OptionSpec catOptions[] = {{"--raw-name", true}, {"--salvage"}, {"--lowercase"}, {"-q"}};
constexpr OptionSpec viewOptions[] = {
    {"--raw-name", true}, {"--as", true, "auto basic hex text disasm sid picture charset sprites screen"},
    {"-o", true},         {"--multicolour"}, {"--hires"}, {"--basic"}, {"--hex"}, {"--force"}, {"--lowercase"}};
constexpr OptionSpec deleteOptions[] = {{"--raw-name", true}, {"--force"}, {"--lowercase"}, {"-v"}, {"-q"}};
constexpr OptionSpec lockOptions[] = {{"--raw-name", true}, {"--force"}, {"--lowercase"}, {"-v"}, {"-q"}};
constexpr OptionSpec renameOptions[] = {{"--raw-name", true}, {"--to-hex", true}, {"--force"},
                                        {"--lowercase"},      {"-v"},              {"-q"}};
constexpr OptionSpec setOptions[] = {
    {"--raw-name", true}, {"--type", true, "del seq prg usr rel cbm"}, {"--blocks", true}, {"--locked"}, {"--unlocked"},
    {"--closed"},         {"--unclosed"},  {"--start", true},  {"--record-length", true}, {"--force"},
    {"--lowercase"},      {"-v"}};
constexpr OptionSpec sectorOptions[] = {{"--raw"}, {"--lowercase"}};
constexpr OptionSpec pokeOptions[] = {{"--force"}};
constexpr OptionSpec oneNameOptions[] = {{"--raw-name", true}, {"--lowercase"}};
constexpr OptionSpec moveOptions[] = {{"--raw-name", true}, {"--to", true}, {"--force"}, {"--lowercase"}};
constexpr OptionSpec headerOptions[] = {{"--name", true}, {"--id", true}, {"--id-area", true}, {"--force"},
                                        {"--lowercase"},  {"-q"}};
constexpr OptionSpec validateOptions[] = {{"--dry-run"}, {"--keep-unowned"}, {"--free-unowned"}, {"--json"},
                                          {"--force"}};
constexpr OptionSpec findOptions[] = {{"--name", true},    {"--raw-name", true}, {"--contains", true},
                                      {"--type", true, "prg seq usr rel del cbm"},
                                      {"--same-as", true}, {"--lowercase"},      {"--json"}};
constexpr OptionSpec convertOptions[] = {{"--force"}};
constexpr OptionSpec diffOptions[] = {{"--json"}, {"--lowercase"}};
/// Hidden: the build makes the manual page and the completion scripts with them.
constexpr OptionSpec helpOptions[] = {{"--man"}, {"--completion", true, "bash zsh"}};

const std::array table{
    Command{"list", "IMAGE... [--deleted] [--json] [--lowercase] [-q]", "Print the directory as the drive lists it",
            "--json gives one object per image on one line: \"image\", the path, then the\n"
            "disk's fields and one entry per file. --lowercase shows names in the lower-case\n"
            "character set. With several images, each listing follows a line ==> IMAGE <==.\n"
            "A zip archive stands for every image in it, in sorted order, each listed after\n"
            "==> ARCHIVE/MEMBER <==; an archive that holds none is reported. An image that\n"
            "cannot be read is reported and the others are still listed; the exit status is\n"
            "then 1. A warning tells when the tracks' free counts disagree with their\n"
            "bitmaps; -q silences it. --deleted lists the scratched files that still name a\n"
            "file instead, numbered #0, #1 … for 'ostrel undelete': whole (the chain is\n"
            "intact and no block of it is used now), partly overwritten (naming the first\n"
            "block now used and the bytes readable before it) or lost.",
            listOptions, standardInputNote | archivesNote | jsonNote, runList},
    Command{"info", "IMAGE... [--json] [--lowercase] [-q]", "Print the format, the header and the block statistics",
            "Several images are shown as list shows them. A warning tells when the tracks'\n"
            "free counts disagree with their bitmaps; -q silences it. Health counts the\n"
            "blocks validate would free (orphaned: on demo and game disks often a fast\n"
            "loader's data), the files' blocks the BAM marks free (unprotected), blocks whose\n"
            "chains merge into another file's (cross-linked; entries that list the same\n"
            "blocks, such as directory-art lines, are aliases and no problem) and sectors the\n"
            "error bytes mark as unreadable. With --json, an image made from a G64, T64 or\n"
            "Lynx file names that format in \"sourceFormat\".",
            listOptions, standardInputNote | archivesNote | jsonNote, runInfo},
    Command{"bam", "IMAGE [--json]", "Print the block map, one line per track",
            "Each sector is . when free, # when used and S when used on a directory track;\n"
            "a block with a problem shows the gravest: E read error, X cross-linked,\n"
            "U file block marked free, O used but owned by nothing.",
            bamOptions, standardInputNote | archivesNote | jsonNote, runBam},
    Command{"new", "IMAGE [--format d64|d64x40|d71|d81] [--name TEXT] [--id TEXT] [--force] [--lowercase] [-q]",
            "Create a blank image",
            "The format follows the extension (.d64, .d71 or .d81, in any case); a name without\n"
            "an extension makes a d64. Any other extension (x.prg) is refused unless --format\n"
            "names the format, and a --format that contradicts a disk extension is refused.\n"
            "The name and ID default to NEW DISK and 01; a warning shows one stored differently\n"
            "from what was typed (-q silences it). An existing file is only replaced with --force;\n"
            "a symbolic link there is replaced itself, and the file it names is never written.",
            newOptions, noNotes, runNew},
    Command{"add",
            "IMAGE HOSTFILE...|- [--as NAME|--as-hex HEX] [--type del|seq|prg|usr|rel] [--record-length N] "
            "[--replace] [--force] "
            "[--lowercase] [-v] [-q] | IMAGE --art-line TEXT [--lowercase]",
            "Copy host files onto the disk",
            "A name taken from a host file that is already on the disk gets a number, and a\n"
            "warning says so; so do characters in it that the drive reads as syntax or that\n"
            "PETSCII lacks, which are stored as -. A name given with --as must not be on the\n"
            "disk already unless --force is given, and must not be empty or hold * ? , : =\n"
            "or \". --as-hex gives the name as 1 to 16 bytes in hexadecimal, as --raw-name\n"
            "reads them, for names no one can type; the same rules hold for the bytes before\n"
            "the first A0 (the drive reads a name up to there), and the bytes after it are\n"
            "free. HOSTFILE - reads the file from standard input; it then needs --as or\n"
            "--as-hex. --replace replaces the file of the same name in the same write (a\n"
            "locked one only with --force). PC64 files (.P00, .S00, .U00, .R00) are unpacked;\n"
            "one cut short inside its header is refused. A REL file (.rel, .R00, or any file\n"
            "with --type rel) is written with its side sectors; --record-length N (1 to 254)\n"
            "gives the length of its records, which a .R00 header brings itself, and the last\n"
            "record is filled with zero bytes. Files that are refused or do not fit are\n"
            "reported; the others are still added. A scratched file that could still be\n"
            "brought back keeps its directory slot and its blocks while any other is free,\n"
            "and so do the blocks of an unclosed file; a warning names the file when an add\n"
            "must take them. A disk whose block map marks blocks of its files as free is\n"
            "refused, since the new file could overwrite them: run 'ostrel validate\n"
            "--keep-unowned' first, or give --force. -v names each file added; -q silences\n"
            "the warnings. --art-line adds one line of directory art at the end of the\n"
            "listing, typed as the listing shows it (see 'ostrel help art'): a 0-block DEL\n"
            "entry, kept exactly even when another entry has the same name. A warning tells\n"
            "when TEXT runs past the 16 characters a name takes.",
            addOptions, writesNote, runAdd},
    Command{"copy", "SRC DEST [PATTERN...] [--raw-name HEX]... [--force] [--lowercase] [-v] [-q]",
            "Copy files from one image onto another as they are listed",
            "Every file when no pattern is given, directory art included, in SRC's order.\n"
            "Each keeps its exact name bytes, its type, its lock and closed bits, and a REL\n"
            "file its record length, with side sectors made anew for DEST's layout; a line\n"
            "of directory art lands as a 0-block entry after the file before it, as another\n"
            "name of its file's copy when that file comes along. SRC may be anything that\n"
            "list reads (a zip or gzip file, a G64, T64 or Lynx file); DEST is written as add\n"
            "writes it. A name DEST already has is refused unless --force is given, which\n"
            "adds a second file of that name; --force also copies onto a disk whose block map\n"
            "marks blocks of its files as free. A file that cannot be read or does not fit\n"
            "is reported, and the others are still copied. -v names each file copied; -q\n"
            "silences the warnings.",
            copyOptions, namesNote | writesNote, runCopy},
    Command{"extract", "IMAGE [PATTERN...] [--raw-name HEX]... [-o DIR] [--salvage] [--aliases] [--force] [--lowercase] [-q]",
            "Save files from the disk into a folder",
            "Every file when no pattern is given; the path each is saved under is printed,\n"
            "one line each. An existing host file is never replaced: the new one is saved\n"
            "under the next free numbered name, unless --force is given. --force replaces\n"
            "only files that were there before the run, and a symbolic link itself, never the\n"
            "file it names; a file whose name maps to one the run has written gets the next\n"
            "free numbered name. A warning names each sector of a file that the image's error\n"
            "bytes mark as failed on the original disk. --salvage writes a file whose chain\n"
            "breaks (a link off the disk, a loop, a sector the error bytes mark as failed) up\n"
            "to the break, and names the break on standard error. Lines of directory art hold\n"
            "no data and are skipped; a file listed under several names (aliases, 0-block\n"
            "entries with its sectors) is written once, under its first name that is not an\n"
            "art line, unless --aliases is given, which writes each alias under its own name.\n"
            "One line on standard error says how many were skipped. -q prints neither the\n"
            "paths nor the warnings nor that line, only errors.",
            extractOptions, namesNote | standardInputNote | archivesNote, runExtract},
    Command{"cat", "IMAGE NAME|--raw-name HEX [--salvage] [--lowercase] [-q]", "Write a file's bytes to standard output",
            "The name must pick one file. A warning names each sector of the file that the\n"
            "image's error bytes mark as failed on the original disk; -q silences it.\n"
            "--salvage writes the bytes up to where the chain breaks (see extract) and names\n"
            "the break on standard error. A line of directory art holds no data: cat writes\n"
            "nothing, and a line on standard error says what it is.",
            catOptions, namesNote | standardInputNote | archivesNote, runCat},
    Command{"view",
            "IMAGE NAME|--raw-name HEX [--as auto|basic|hex|text|disasm|sid] [--lowercase] | "
            "IMAGE NAME|--raw-name HEX --as picture|charset|sprites|screen -o OUT.png [--multicolour|--hires] "
            "[--force] [--lowercase]",
            "Show a file as the C64 would: listing, text, code, tune or picture",
            "--as auto, the default, shows the file as what its load address, length and bytes\n"
            "say it is, as the viewer in Tavrik opens it: a BASIC listing; the disassembly of a\n"
            "program a one-line BASIC SYS starts; a Koala Painter, Doodle, Art Studio, Advanced\n"
            "Art Studio or plain bitmap picture; character sets; sprites; a PETSCII screen (1000\n"
            "screen codes and 1000 colours); PETSCII text; a SID tune; anything else as a hex\n"
            "dump. Any --as shows any file that way. Text goes to standard output: basic, hex,\n"
            "text (printed on a 40-column screen, one line per row), disasm (6510 code from the\n"
            "load address, the undocumented opcodes marked, a SYS stub followed to its target)\n"
            "and sid (the tune's header, then its code). Pictures are written with -o as PNGs in\n"
            "the palette's 16 colours: picture (320 x 200), charset (32 characters across),\n"
            "sprites (8 across, numbered) and screen (8 x 16 pixels a character, in GNU\n"
            "Unifont's glyphs, built in); an existing OUT.png is only replaced with --force, a\n"
            "symbolic link there itself, never the file it names.\n"
            "--multicolour or --hires draws character sets, sprites and bitmaps that come without\n"
            "their colours in that mode. --basic and --hex are short for --as basic and --as hex.\n"
            "The name must pick one file. A line of directory art holds no data: it shows as an\n"
            "empty file, and a line on standard error says what it is.",
            viewOptions, namesNote | standardInputNote | archivesNote, runView},
    Command{"delete", "IMAGE PATTERN... [--raw-name HEX]... [--force] [--lowercase] [-v] [-q]",
            "Delete every matching file",
            "Locked files are skipped, each named on standard error, unless --force is given;\n"
            "when every match is locked, nothing changes and the exit status is 1. When a\n"
            "pattern matches nothing or a file cannot be deleted, nothing is deleted.\n"
            "-v names each file deleted; -q silences the warnings.",
            deleteOptions, namesNote | writesNote, runDelete},
    Command{"lock", "IMAGE PATTERN... [--raw-name HEX]... [--force] [--lowercase] [-v] [-q]", "Lock every matching file",
            "-v names each file locked.", lockOptions, namesNote | writesNote, runLock},
    Command{"unlock", "IMAGE PATTERN... [--raw-name HEX]... [--force] [--lowercase] [-v] [-q]", "Unlock every matching file",
            "-v names each file unlocked.", lockOptions, namesNote | writesNote, runUnlock},
    Command{"rename", "IMAGE NAME|--raw-name HEX NEWNAME|--to-hex HEX [--force] [--lowercase] [-v] [-q]",
            "Rename a file",
            "The name must pick one file. NEWNAME must not be empty or hold * ? , : = or \",\n"
            "and must not be on the disk already unless --force is given. --to-hex gives the\n"
            "new name as 1 to 16 bytes in hexadecimal, as --raw-name reads them; the same\n"
            "rules hold for the bytes before the first A0, and the bytes after it are free\n"
            "(the C64 lists 5354415254A02C382C31 as \"START\",8,1). A warning shows a name\n"
            "stored differently from what was typed; -q silences it. -v names the change.",
            renameOptions, namesNote | writesNote, runRename},
    Command{"set",
            "IMAGE NAME|--raw-name HEX [--type TYPE|0xNN] [--blocks N] [--locked|--unlocked] [--closed|--unclosed] "
            "[--start T/S] [--record-length N] [--force] [--lowercase] [-v]",
            "Change a file's type, lock, block count or start",
            "Writes the given fields into the file's directory entry and nothing else: no\n"
            "block is moved, freed or claimed. --type is del, seq, prg, usr, rel or cbm (in any\n"
            "case), keeping the lock and closed bits, or 0xNN, the whole type byte, for odd\n"
            "entries; --locked and --closed then apply on top. An unclosed file lists as *PRG.\n"
            "--blocks sets the count the listing shows (0 to 65535; release disks set it for\n"
            "their art). --start points the entry at another chain, T/S a sector of the disk\n"
            "or 0/0 for none; --record-length (1 to 254) is a REL file's. A value the disk\n"
            "cannot hold (a start off the disk, a type byte of 00, which would empty the slot)\n"
            "is an error of usage (exit status 2) and nothing is written. The name must pick\n"
            "one file. -v prints the entry's new listing line.",
            setOptions, namesNote | writesNote, runSet},
    Command{"move", "IMAGE NAME|--raw-name HEX up|down|N|--to N [--force] [--lowercase]",
            "Move a file's entry within the directory",
            "The entry changes places with the one N places further down (up when N is\n"
            "negative); a step past either end of the directory is refused, saying how far\n"
            "the entry can move, and nothing moves (exit status 1). --to N puts the entry at\n"
            "place N of the listing instead, counted from 0 as index in 'list --json', and the\n"
            "entries between move one place to make room; a place past the last entry is an\n"
            "error. The name must pick one file.",
            moveOptions, namesNote | writesNote, runMove},
    Command{"art",
            "IMAGE FILE [--after NAME|--first] [--alias NAME] [--column N] [--force] [--lowercase] [-q] | "
            "IMAGE --export OUT.txt|OUT.prg [--from N] [--to N] [--force] [--lowercase]",
            "Add lines of directory art from a picture, or write them out",
            "Each row of the picture becomes a directory entry of 0 blocks whose name is the\n"
            "row: a closed DEL entry that loads nothing, or with --alias another name of that\n"
            "file. Nothing but directory room is taken, and names are kept exactly, repeats\n"
            "included. FILE is a .petmate file (its first screen), a .txt file as the listing\n"
            "shows names (one line per row; --lowercase reads it in the lower-case set), a\n"
            "screen dump (1000 screen codes, or 1002 with a load address) or a PETSCII stream\n"
            "(.seq or any other file: RETURN ends a row, colour and cursor codes are skipped).\n"
            "16 columns are taken from --column N (from 1; 1 by default). A line of text that\n"
            "runs past them is cut, and one with nothing in them becomes an empty name; a\n"
            "warning names those rows, and -q silences it. Reversed characters cannot be\n"
            "shown in a name and are refused, naming row and column. The lines go after\n"
            "--after's entry, first with --first, otherwise at the end; a directory without\n"
            "room for all of them is left as it was.\n"
            "--export writes the art lines (the 0-block DEL lines and aliases, or the entries\n"
            "at places --from to --to, counted from 0) as text (.txt) or as a screen .prg that\n"
            "loads at $0400; an existing file is only replaced with --force, a symbolic link\n"
            "there itself, never the file it names. Text shows each control code and A0 byte,\n"
            "which the listing cannot show, as {$XX}, the byte in hexadecimal; text read in\n"
            "takes {$XX} as that byte, so exported text reads back.",
            artOptions, namesNote | writesNote, runArt},
    Command{"undelete", "IMAGE NAME|#N [--type prg|seq|usr|rel] [--force] [--lowercase]",
            "Bring back a scratched file",
            "NAME or #N picks one of the files 'ostrel list --deleted' lists. Only a whole file\n"
            "comes back: its type and its blocks marked used again. Scratching cleared the\n"
            "type, so without --type the contents choose it (REL or USR where the side fields\n"
            "say so, PRG for a load address, SEQ for text, PRG otherwise), and a line says\n"
            "which type it came back as. Any other file is refused, naming the first block in\n"
            "conflict, and the image is left as it was.",
            undeleteOptions, writesNote, runUndelete},
    Command{"header", "IMAGE [--name TEXT] [--id TEXT|--id-area TEXT] [--force] [--lowercase] [-q]",
            "Show or change the disk name and ID",
            "Without --name, --id and --id-area, prints the header line. --id-area sets the five\n"
            "characters the listing shows after the name (the ID, a separator and the DOS type,\n"
            "\"01 2A\" on a new disk): 1 to 5 of them, typed as --name is, the rest filled with\n"
            "A0 bytes, which show as spaces. The drive reads the disk's format from elsewhere,\n"
            "so the DOS type may hold any text. A field left out keeps its stored bytes; a\n"
            "warning shows a name or ID stored differently from what was typed, and -q\n"
            "silences it.",
            headerOptions, writesNote, runHeader},
    Command{"validate", "IMAGE... [--keep-unowned|--free-unowned] [--dry-run] [--json] [--force]",
            "Rebuild the block map from the directory",
            "Like the drive's VALIDATE command: unclosed (*) files are removed, each named,\n"
            "the files' blocks are marked used and every other block is freed.\n"
            "Fast loaders on demo and game disks keep their data in blocks that no file\n"
            "owns, marked used. When validate would free such blocks, it refuses, writes\n"
            "nothing and exits 1, unless told what to do with them:\n"
            "  --keep-unowned  repair without freeing: mark every block of the disk's\n"
            "                  structures and closed files used and correct the free\n"
            "                  counts; no block is freed and no file removed\n"
            "  --free-unowned  free them, as the drive's VALIDATE does\n"
            "--dry-run prints what would change (files removed, blocks freed and claimed as\n"
            "track and sector ranges, free counts corrected) and writes nothing. Several\n"
            "images are each validated, their reports headed as list heads its listings.\n"
            "--json prints one object per image on one line instead: the files removed, the\n"
            "blocks free before and after, the blocks no file owns kept used, and whether it\n"
            "was a dry run. An image validate refuses gets no object, only its error line.",
            validateOptions, writesNote | jsonNote, runValidate},
    Command{"sectors", "IMAGE NAME|--raw-name HEX [--lowercase]", "Print every sector a file occupies, in order",
            "The name must pick one file. A chain that breaks, with a link off the disk or\n"
            "back to a sector it already passed, is listed up to the break; the break is then\n"
            "reported as cat reports it, and the exit status is 1.",
            oneNameOptions, namesNote | standardInputNote | archivesNote, runSectors},
    Command{"sector", "IMAGE TRACK/SECTOR [--raw] [--lowercase]", "Print one sector's bytes and where its link leads",
            "The 256 bytes as offset, hex and PETSCII, the two link bytes between brackets,\n"
            "then where they lead (the next sector, or how many bytes the last block of a\n"
            "chain uses), and the drive's error when the image records one for the sector.\n"
            "--raw writes the 256 bytes as they are. A track or sector the disk does not have\n"
            "is an error of usage (exit status 2) naming the disk's tracks or the track's\n"
            "sectors.",
            sectorOptions, standardInputNote | archivesNote, runSector},
    Command{"poke", "IMAGE TRACK/SECTOR OFFSET HEXBYTES [--force]", "Write bytes into one sector",
            "Writes HEXBYTES (pairs of hexadecimal digits, spaces allowed) into the sector\n"
            "from byte OFFSET (0 to 255, or 0x00 to 0xFF), and prints the bytes that stood\n"
            "there in the same form, so that poking them back undoes the change. Nothing\n"
            "else is touched: no BAM, no directory, no error byte. Bytes that would run past\n"
            "the end of the sector are refused and nothing is written; a track or sector the\n"
            "disk does not have is an error of usage (exit status 2), as for 'ostrel sector'.",
            pokeOptions, writesNote, runPoke},
    Command{"find",
            "PATH... [--name PATTERN]... [--raw-name HEX]... [--contains TEXT]... [--type TYPE]... "
            "[--same-as HOSTFILE] [--lowercase] [--json]",
            "Find files across many images, folders and zip archives",
            "A PATH is an image, a zip archive or a folder, searched recursively for .d64,\n"
            ".d71 and .d81 images, G64 images, T64 and Lynx archives (.g64, .t64, .lnx; all\n"
            "also gzip-compressed) and zip archives; links are followed, but never round a\n"
            "loop. Each match is one line, the image's path, a colon and the\n"
            "entry's line as list prints it; with --json, one object per line with the\n"
            "entry's fields as 'list --json' gives them, after \"image\": the path. Several\n"
            "--name or --raw-name options match any of them, none matches every name. As the\n"
            "drive reads a pattern, * ends it: '*INTRO*' matches every name, since the first *\n"
            "matches all of it. --contains TEXT matches names that hold TEXT anywhere, typed\n"
            "as names are, * and ? being plain characters there; several match any of them,\n"
            "and beside --name a file must match both. Several --type options (prg, seq, usr,\n"
            "rel, del or cbm, in any case) match any. --same-as matches files whose contents\n"
            "equal the host file's bytes; a PC64 file (.P00) compares by the file it carries.\n"
            "An image that cannot be read is named in a warning on standard error and the\n"
            "search goes on. Exit status: 0 when a file matched, 1 when none did, 2 on a usage\n"
            "error or when no image at all could be read.",
            findOptions, namesNote | jsonNote, runFind},
    Command{"diff", "A B [--json] [--lowercase]", "Show what differs between two images",
            "In listing order: the header (name, ID and DOS type); the files only on A, the\n"
            "files only on B, and the files on both (paired by their name bytes) whose\n"
            "directory entries or contents differ, each difference named: type, lock, start\n"
            "(track/sector), side sectors and record length (REL), info block, GEOS structure,\n"
            "GEOS type and GEOS date, unused bytes (the slot's other bytes), blocks (the\n"
            "stored count), contents, and position when the file stands in another place\n"
            "among the files both disks hold; then the blocks free. When all of that agrees\n"
            "but the images do not, the sectors that differ are counted and named, and so are\n"
            "differing error bytes and tracks only one image has. Lines of A start with <,\n"
            "lines of B with >, each as list prints it. --json gives one object.\n"
            "Exit status, as cmp's: 0 when the images are the same, 1 when they differ, 2 on\n"
            "trouble.",
            diffOptions, standardInputNote | archivesNote | jsonNote, runDiff},
    Command{"convert", "SOURCE OUT.d64|OUT.d81 [--force]", "Make a disk image of a G64, T64 or Lynx file",
            "A G64 is decoded sector by sector as the drive reads it; a sector that fails keeps\n"
            "the drive's error in the image's error bytes. The files of a T64 or Lynx archive\n"
            "go onto a new D64 in archive order, or a D81 when they need more room; the name\n"
            "given must end in the extension of the disk made. Prints what was decoded, what\n"
            "failed and what was repaired; a file no disk could take is named on standard\n"
            "error. When sectors failed or files were left out, the disk written lacks them\n"
            "and the exit status is 1. An existing file is only replaced with --force, a\n"
            "symbolic link there itself, never the file it names.\n"
            "The other commands read these files too, converting them the same way, but\n"
            "never write them.",
            convertOptions, archivesNote, runConvert},
    Command{"help", "[COMMAND]", "Show the commands, or one command's usage", "", helpOptions, noNotes, runHelp},
};

std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

/// A regular file of an image's size: what the suggestions take for an image.
bool isImageFile(const std::string& path) {
    struct stat info {};
    return path != "-" && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ostrel::Geometry::detect(static_cast<std::uint64_t>(info.st_size)).has_value();
}

} // namespace

std::span<const Command> commands() { return table; }

std::string_view noteText(HelpNote note) {
    switch (note) {
    case namesNote: return namesHelp;
    case standardInputNote: return standardInputHelp;
    case archivesNote: return archivesHelp;
    case writesNote: return writesHelp;
    case jsonNote: return jsonHelp;
    case noNotes: break;
    }
    return {};
}

std::string suggestImageOrder(const Command& command, const std::vector<std::string>& rawArgs,
                              const Args& args) {
    const std::vector<std::string>& positional = args.positional();
    if (!command.takesImage() || positional.size() < 2 || isImageFile(positional[0])) return {};
    for (std::size_t i = 1; i < positional.size(); ++i) {
        if (!isImageFile(positional[i])) continue;
        std::vector<std::string> reordered = rawArgs;
        const auto first = std::find(reordered.begin(), reordered.end(), positional[0]);
        const auto image = std::find(reordered.rbegin(), reordered.rend(), positional[i]).base() - 1;
        if (first < image) std::rotate(first, image, image + 1);
        std::string line = "ostrel " + std::string(command.name);
        for (const std::string& word : reordered) line += " " + shellWord(word);
        return shellWord(positional[i]) + " is the disk image, and the image comes first: " + line;
    }
    return {};
}

const Command* findCommand(std::string_view name) {
    const auto it = std::find_if(table.begin(), table.end(), [&](const Command& c) { return c.name == name; });
    return it == table.end() ? nullptr : &*it;
}

const Command* suggestCommand(std::string_view typed) {
    if (typed.empty()) return nullptr;
    const Command* prefixed = nullptr;
    int prefixCount = 0;
    for (const Command& command : table) {
        if (command.name.starts_with(typed)) {
            prefixed = &command;
            ++prefixCount;
        }
    }
    if (prefixCount == 1) return prefixed;

    const Command* best = nullptr;
    std::size_t bestDistance = 0;
    for (const Command& command : table) {
        const std::size_t distance = editDistance(typed, command.name);
        if (best == nullptr || distance < bestDistance) {
            best = &command;
            bestDistance = distance;
        }
    }
    // Beyond two edits the guess is more likely wrong than helpful.
    return bestDistance <= 2 && bestDistance < typed.size() ? best : nullptr;
}

int runHelp(const Invocation& call) {
    const Args& args = call.args;
    if (args.flag("--man") || args.value("--completion")) {
        args.expectPositional(0, 0);
        out(args.flag("--man") ? manPage() : completionScript(*args.value("--completion")));
        return exitOk;
    }
    args.expectPositional(0, 1);
    if (args.positional().empty()) {
        std::size_t width = 0;
        for (const Command& command : table) width = std::max(width, command.name.size());
        std::string text = "usage: ostrel COMMAND [ARGUMENTS]\n       ostrel --version\n\ncommands:\n";
        for (const Command& command : table) {
            text += "  " + std::string(command.name);
            text.append(width - command.name.size() + 2, ' ');
            text += std::string(command.summary) + '\n';
        }
        text += "\nRun 'ostrel help COMMAND' for a command's arguments.\n";
        out(text);
        return exitOk;
    }
    const std::string& name = args.positional()[0];
    const Command* command = findCommand(name);
    if (command == nullptr) {
        const Command* guess = suggestCommand(name);
        throw UsageError("unknown command '" + name + "'" +
                         (guess ? ", did you mean '" + std::string(guess->name) + "'?" : ""));
    }
    std::string text = "usage: ostrel " + std::string(command->name) + " " + std::string(command->usage) +
                       "\n\n" + std::string(command->summary) + ".\n";
    if (!command->details.empty()) text += "\n" + std::string(command->details) + "\n";
    for (const HelpNote note : allNotes)
        if ((command->notes & note) != 0) text += "\n" + std::string(noteText(note)) + "\n";
    out(text);
    return exitOk;
}

} // namespace cli
