# Runs one libFuzzer target as a test: every input of its corpus, then RUNS
# mutations of them, each under a time limit and all within a total limit.
# New inputs go to a fresh WORK/corpus, so the source corpus stays as it is
# and every test run starts from it alone; a finding is left in
# WORK/findings/ and fails the test.
#   cmake -DFUZZER=<target> -DCORPUS=<dir> -DWORK=<dir> -DRUNS=<n> -P mutate.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/findings)
file(GLOB inputs ${CORPUS}/*)
list(LENGTH inputs count)
math(EXPR runs "${count} + ${RUNS}")
execute_process(COMMAND ${FUZZER} -runs=${runs} -max_total_time=60 -timeout=10 -rss_limit_mb=2048
                        -print_final_stats=1 -artifact_prefix=${WORK}/findings/ ${WORK}/corpus ${CORPUS}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${FUZZER}: a finding (status ${status}), see ${WORK}/findings/")
endif()
