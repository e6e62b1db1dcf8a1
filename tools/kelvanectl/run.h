// kelvanectl from its arguments to its exit code.
#ifndef KELVANECTL_RUN_H
#define KELVANECTL_RUN_H

#include <string>
#include <vector>

namespace kelvane::ctl {

int Run(const std::vector<std::string>& arguments);

}  // namespace kelvane::ctl

#endif  // KELVANECTL_RUN_H
