# oldest-salary with awk: the salary of the first worker of the greatest age.
#   bash oldest-salary.sh INPUT         (n, then one "age salary" a line)
awk 'NR > 1 && $1 > oldest { oldest = $1; salary = $2 } END { printf "%s", salary }' "$1"
