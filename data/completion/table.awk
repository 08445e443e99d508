# Turns the help of every command and verb, as "PROGRAM --help-all" prints it
# (CommandLine::allHelp), into the table the completion function reads:
#
#   commands           the commands, in the order of the program's help
#   globals            the options every verb takes
#   verbs[C]           the verbs of command C
#   options[V]         the options of verb V ("twitter watch")
#   values[V OPTION]   the value an option of V takes (N, FILE, DIR)
#   arguments[V]       V's arguments as its synopsis shows them ("KEY...")
#   choices[V ARG]     the words argument ARG of V stands for, as V's help
#                      defines them: "KEY is one of: a, b." or
#                      "VIEW is ...:" over indented lines naming one each
#
#   PROGRAM --help-all | awk -f table.awk
#
# Bash statements, one a line, for a function that declares these names.

/^\f/ {
    finish()
    record = substr($0, 2)
    section = ""
    paragraph = ""
    defining = ""
    next
}

/^$/ {
    finish_paragraph()
    section = ""
    defining = ""
    next
}

/^Usage: / {
    usage = substr($0, 8)
    next
}

/^[A-Z][a-z]*:$/ {
    section = $0
    next
}

# An option row: its left part, before two spaces, names the option and its value.
section == "Options:" && /^ +-/ {
    left = $0
    sub(/^ +/, "", left)
    sub(/  .*/, "", left)
    value = ""
    if (match(left, / [^ ,-][^ ,]*$/)) {
        value = substr(left, RSTART + 1)
        left = substr(left, 1, RSTART - 1)
    }
    n = split(left, names, /, /)
    for (i = 1; i <= n; i++) {
        option_list = option_list (option_list == "" ? "" : " ") names[i]
        if (value != "")
            value_of[names[i]] = value
    }
    next
}

section != "" {
    next
}

# Lines indented under "PLACEHOLDER is ...:" name one choice each.
/^ / {
    finish_paragraph()
    if (defining != "") {
        word = $1
        chosen[defining] = chosen[defining] (chosen[defining] == "" ? "" : " ") word
    }
    next
}

{
    paragraph = paragraph (paragraph == "" ? "" : " ") $0
    defining = ""
}

END {
    finish()
    print "    commands=" quoted(commands)
    print "    globals=" quoted(globals)
    for (command in verbs)
        printf "    verbs[%s]=%s\n", quoted(command), quoted(verbs[command])
}

function finish_paragraph(    start, list, n, i, words) {
    if (paragraph == "")
        return
    if (match(paragraph, /[A-Z][A-Z_]* is one of: [^.]*\./)) {
        list = substr(paragraph, RSTART, RLENGTH - 1)
        start = index(list, " ")
        placeholder = substr(list, 1, start - 1)
        sub(/^[^:]*: /, "", list)
        n = split(list, words, /, /)
        chosen[placeholder] = ""
        for (i = 1; i <= n; i++)
            chosen[placeholder] = chosen[placeholder] (i > 1 ? " " : "") words[i]
    }
    defining = ""
    if (match(paragraph, /(^|\. )[A-Z][A-Z_]* is [^.]*:$/)) {
        defining = substr(paragraph, RSTART, RLENGTH)
        sub(/^\. /, "", defining)
        sub(/ .*/, "", defining)
        chosen[defining] = ""
    }
    paragraph = ""
}

function quoted(text) {
    gsub(/'/, "'\\''", text)
    return "'" text "'"
}

function finish(    command, verb, arguments, key) {
    finish_paragraph()
    if (record == "") {
        if (usage != "")
            globals = option_list
    } else {
        command = record
        sub(/ .*/, "", command)
        if (record ~ / /) {
            verb = substr(record, length(command) + 2)
            verbs[command] = verbs[command] (verbs[command] == "" ? "" : " ") verb
        } else {
            commands = commands (commands == "" ? "" : " ") record
        }
        # A command's own help lists verbs, not options: only verbs have rows under "Options:".
        if (option_list != "") {
            # "PROGRAM VERB [OPTION]... ARGUMENTS"
            arguments = substr(usage, index(usage, " " record " ") + length(record) + 2)
            if (index(usage, " " record " ") == 0)
                arguments = ""
            sub(/^\[OPTION\]\.\.\. ?/, "", arguments)
            printf "    options[%s]=%s\n", quoted(record), quoted(option_list)
            printf "    arguments[%s]=%s\n", quoted(record), quoted(arguments)
            for (key in value_of)
                printf "    values[%s]=%s\n", quoted(record " " key), quoted(value_of[key])
            for (key in chosen)
                printf "    choices[%s]=%s\n", quoted(record " " key), quoted(chosen[key])
        }
    }
    usage = ""
    option_list = ""
    split("", value_of)
    split("", chosen)
}
