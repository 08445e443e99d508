# Turns the help of every command and verb, as "PROGRAM --help-all" prints it
# (CommandLine::allHelp), into the COMMANDS section of a help2man include
# file: a subsection for each command and each verb, with what its help says.
# The program's own help is help2man's; what a command's or verb's help
# repeats of the program's help (the global options, the notes) or of its
# command's help (the command's notes) is left out.
#
#   PROGRAM --help-all | awk -v program=PROGRAM -f commands.awk
#
# The help is read as CommandLine writes it: "Usage: ..." first, paragraphs at
# the left margin, a heading such as "Options:" over rows of a left part and
# a summary in its column (continued further right), and indented lines of
# their own in a description, kept as they are.

BEGIN {
    # Neither hyphenated nor stretched: keys, names and variables are copied from here.
    print "[COMMANDS]"
    print ".nh"
    print ".ad l"
    record = ""
    count = 0
}

/^\f/ {
    finish()
    record = substr($0, 2)
    count = 0
    rows = 0
    next
}

# A blank line ends a paragraph and a heading's rows.
/^$/ {
    open = 0
    rows = 0
    next
}

/^Usage: / {
    add("usage", substr($0, 8))
    next
}

/^[A-Z][a-z]*:$/ {
    add("heading", $0)
    rows = 1
    next
}

{
    match($0, /^ */)
    indent = RLENGTH
    if (rows && indent >= 26 && count > 0 && kind[count] == "row") {
        summary[count] = summary[count] (summary[count] == "" ? "" : " ") trim($0)
    } else if (rows && indent > 0) {
        add("row", trim($0))
        # The left part ends where two spaces lead to the summary.
        if (match(text[count], /  +/)) {
            summary[count] = substr(text[count], RSTART + RLENGTH)
            text[count] = substr(text[count], 1, RSTART - 1)
        }
    } else if (indent > 0) {
        add("verbatim", $0)
    } else if (open) {
        text[count] = text[count] " " $0
    } else {
        add("paragraph", $0)
        open = 1
    }
}

END {
    finish()
}

function add(what, line) {
    count++
    kind[count] = what
    text[count] = line
    summary[count] = ""
    open = 0
}

function trim(line) {
    sub(/^ +/, "", line)
    sub(/ +$/, "", line)
    return line
}

# Text for roff: backslashes and hyphens escaped, no control character first.
function roff(line) {
    gsub(/\\/, "\\\\e", line)
    gsub(/-/, "\\\\-", line)
    if (line ~ /^[.\047]/)
        line = "\\&" line
    return line
}

# Whether the paragraph or row i is in the program's help or, for a verb of
# a command, in the command's help.
function repeated(i,    key, command) {
    key = kind[i] SUBSEP text[i] SUBSEP summary[i]
    if ((SUBSEP key) in seen)
        return 1
    if (record !~ / /)
        return 0
    command = record
    sub(/ .*/, "", command)
    return (command SUBSEP key) in seen
}

function finish(    i, line, heading, verbatim) {
    # The program's help (the first record) is help2man's; it is only remembered.
    if (record == "") {
        for (i = 1; i <= count; i++)
            seen[SUBSEP kind[i] SUBSEP text[i] SUBSEP summary[i]] = 1
        return
    }
    if (record !~ / /) {
        for (i = 1; i <= count; i++)
            seen[record SUBSEP kind[i] SUBSEP text[i] SUBSEP summary[i]] = 1
    }

    printf ".SS \"%s\"\n", roff(program " " record)
    heading = ""
    verbatim = 0
    for (i = 1; i <= count; i++) {
        if (verbatim && kind[i] != "verbatim") {
            print ".fi"
            verbatim = 0
        }
        if (kind[i] == "usage") {
            line = text[i]
            if (index(line, program " " record) == 1)
                line = substr(line, length(program " " record) + 1)
            # The subsection's title says as much.
            if (line == "")
                continue
            printf ".PP\n\\fB%s\\fR%s\n", roff(program " " record), roff(line)
        } else if (kind[i] == "heading") {
            # Shown with its first row that is shown.
            heading = text[i]
        } else if (kind[i] == "row") {
            if (repeated(i))
                continue
            if (heading != "") {
                printf ".PP\n%s\n", roff(heading)
                heading = ""
            }
            printf ".TP\n\\fB%s\\fR\n%s\n", roff(text[i]), roff(summary[i])
        } else if (kind[i] == "paragraph") {
            if (repeated(i))
                continue
            printf ".PP\n%s\n", roff(text[i])
        } else if (kind[i] == "verbatim") {
            if (!verbatim)
                print ".nf"
            verbatim = 1
            print roff(text[i])
        }
    }
    if (verbatim)
        print ".fi"
}
