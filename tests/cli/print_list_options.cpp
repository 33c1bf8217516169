// Prints the lister's table of options for the checks of the manual page
// and the bash completion (tests/dist): one line per option, its long
// name, its short name and the value as the usage shows it, separated by
// TAB (an empty field: none).

#include "cli/list_options.h"

#include <cstdio>

int main()
{
    for (const ListOption& option : listOptions()) {
        std::printf("%s\t%s\t%s\n", option.longName, option.shortName ? option.shortName : "",
                    option.takesValue() ? option.usageValue : "");
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
