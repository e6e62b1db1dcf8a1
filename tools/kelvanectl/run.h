// kelvanectl from its arguments to its exit code.
#ifndef KELVANECTL_RUN_H
#define KELVANECTL_RUN_H

#include <string>
#include <vector>

namespace kelvanectl {

int Run(const std::vector<std::string>& arguments);

}  // namespace kelvanectl

#endif  // KELVANECTL_RUN_H
