#!/usr/bin/env bash
# What the game still waits for. Every place in the sources that a feature still to come plugs
# into carries one marker, a comment of the form
#
#     // LATER(topic): what happens here once it exists
#
# with a topic from TOPICS below. This lists the markers by topic (with a count each) and fails,
# naming the line, when a marker is malformed: no topic or an unknown one, nothing said after
# the colon, not a // comment, or a second kind of tag (TODO, FIXME) standing in for it. The
# count never fails the check: markers go as their features land.
#
#     scripts/later.sh                 list the markers of the repository, check them
#     scripts/later.sh --self-test     check the checker on sample lines
#     scripts/later.sh DIR...          list and check the sources under DIR... instead
set -euo pipefail
cd "$(dirname "$0")/.."

TOPICS="book cave-ins guards landmarks population power raids shells terraform-tools town-goals
tutorial"

# Prints "topic<TAB>note" for a well-formed marker line, else the reason and fails.
marker_of() {
    local text=$1 topic note
    if [[ $text =~ (TODO|FIXME) ]]; then
        echo "use // LATER(topic): instead of ${BASH_REMATCH[1]}"
        return 1
    fi
    local rest=${text#*LATER}
    if [[ $rest == *LATER* ]]; then
        echo "one marker per line"
        return 1
    fi
    if [[ $text =~ //\ LATER($|[^\(]) ]]; then
        echo "a marker without its topic"
        return 1
    fi
    if [[ ! $text =~ //\ LATER\(([^\)]*)\)(.*)$ ]]; then
        echo "not a // LATER(topic): comment"
        return 1
    fi
    topic=${BASH_REMATCH[1]}
    note=${BASH_REMATCH[2]}
    if [[ -z $topic ]]; then
        echo "a marker without its topic"
        return 1
    fi
    if [[ " ${TOPICS//$'\n'/ } " != *" $topic "* ]]; then
        echo "unknown topic '$topic' (known: ${TOPICS//$'\n'/ })"
        return 1
    fi
    if [[ ! $note =~ ^:\ +([^[:space:]].*)$ ]]; then
        echo "say what comes here after '): '"
        return 1
    fi
    printf '%s\t%s\n' "$topic" "${BASH_REMATCH[1]}"
}

self_test() {
    local bad=0 line verdict
    # Each sample: the expected verdict (ok or bad), a tab, the line.
    while IFS=$'\t' read -r expect line; do
        if marker_of "$line" >/dev/null; then verdict=ok; else verdict=bad; fi
        if [[ $verdict != "$expect" ]]; then
            echo "self-test: '$line' read as $verdict, expected $expect"
            bad=1
        fi
    done <<'EOF'
ok	    // LATER(guards): the night watch starts here.
ok	    tick(g); // LATER(cave-ins): pending cave-ins count down
ok	// LATER(town-goals): the goals list.
bad	    // LATER: the night watch starts here.
bad	    // LATER(): the night watch starts here.
bad	    // LATER(Guards): the night watch starts here.
bad	    // LATER(guard): the night watch starts here.
bad	    // LATER(guards) the night watch starts here.
bad	    // LATER(guards):
bad	    // LATER(guards):    
bad	    // LATER guards: the night watch starts here.
bad	    /* LATER(guards): the night watch starts here. */
bad	    //LATER(guards): the night watch starts here.
bad	    // TODO: guards
bad	    // FIXME(raids): raids
bad	    // LATER(guards): watch; LATER(raids): raids
EOF
    return $bad
}

if [[ ${1:-} == --self-test ]]; then
    self_test
    exit
fi

roots=("$@")
[[ ${#roots[@]} -gt 0 ]] || roots=(game host tools tests bench)

bad=0
listing=""
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    text=${rest#*:}
    if found=$(marker_of "$text"); then
        listing+="${found%%$'\t'*}"$'\t'"$file:$line"$'\t'"${found#*$'\t'}"$'\n'
    else
        printf '%s:%s: %s\n    %s\n' "$file" "$line" "$found" "$text"
        bad=1
    fi
done < <(grep -rnE --include='*.cpp' --include='*.hpp' --include='*.h' --include='*.c' \
    '\b(LATER|TODO|FIXME)\b' "${roots[@]}" 2>/dev/null || true)

if [[ -n $listing ]]; then
    # By topic (alphabetical), each with its count, its markers in file order.
    sort -t $'\t' -k1,1 -k2,2V <<<"${listing%$'\n'}" | awk -F '\t' '
        !($1 in n) { order[++k] = $1 }
        { n[$1]++; lines[$1] = lines[$1] "  " $2 ": " $3 "\n" }
        END { for (i = 1; i <= k; i++) printf "%s (%d)\n%s", order[i], n[order[i]], lines[order[i]] }'
else
    echo "nothing marked LATER"
fi
exit $bad
